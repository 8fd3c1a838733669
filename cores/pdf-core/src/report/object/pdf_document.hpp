#pragma once
// A PDF document under construction: numbered indirect objects (generation 0), the trailer,
// the finishing steps and the serialiser that writes a cross-reference stream.
#include <cstdint>
#include <map>
#include <string>

#include "common/result.hpp"
#include "report/object/object.hpp"

namespace korvane::pdf::report::object {

class PdfDocument {
 public:
  explicit PdfDocument(std::string version) : version_(std::move(version)) {}

  // The next object number, to be filled later with store().
  Reference reserve();
  // Stores the object under the next number.
  Reference add(IndirectObject object);
  // Stores the object under `number`, replacing whatever was there.
  void store(std::uint32_t number, IndirectObject object);
  const IndirectObject* get(std::uint32_t number) const;
  // The highest number in use + 1.
  std::uint32_t next_number() const { return next_number_; }
  std::size_t object_count() const { return objects_.size(); }

  Dictionary& trailer() { return trailer_; }
  const Dictionary& trailer() const { return trailer_; }

  // Drops every object that cannot be reached from the trailer.
  void remove_unreachable();
  // Numbers the objects 1, 2, ... in their present order and rewrites every reference.
  void renumber();
  // Flate-compresses (zlib, level 9) each stream without a Filter, when that saves more
  // than 19 bytes.
  void compress_streams();

  // The whole file: header, the objects written directly, a cross-reference stream that
  // carries the trailer entries, and the end-of-file marker.
  Result<std::string> serialise() const;

 private:
  std::string version_;
  std::map<std::uint32_t, IndirectObject> objects_;
  std::uint32_t next_number_ = 1;
  Dictionary trailer_;
};

}  // namespace korvane::pdf::report::object
