#pragma once
// A read-only memory map of a whole file, so that a capture of any size is read in place.
#include <cstdint>
#include <string>

#include "common/result.hpp"
#include "pcap/capture/byte_order.hpp"

namespace korvane::pcap {

class MappedFile {
 public:
  // Fails with "failed to read {path}: {system error text}".
  static Result<MappedFile> open(const std::string& path);

  MappedFile(MappedFile&& other) noexcept;
  MappedFile& operator=(MappedFile&& other) noexcept;
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;
  ~MappedFile();

  Bytes bytes() const { return Bytes(data_, size_); }

  // Hands the resident pages that lie wholly before `offset` back to the system, so that a
  // front-to-back walk keeps only a window of the file resident. The bytes stay readable: a
  // later touch reads them from the file again.
  void release_before(std::uint64_t offset);

  // Maps the pages of [offset, offset + length) in one call, ahead of a walk that reaches them:
  // taking them one page fault at a time costs more than reading them.
  void load_ahead(std::uint64_t offset, std::uint64_t length);

 private:
  MappedFile(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  const std::uint8_t* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t released_ = 0;
};

}  // namespace korvane::pcap
