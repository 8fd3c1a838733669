#pragma once
// The PDF object model of the report builder: direct objects, dictionaries that keep their
// insertion order, and streams (which exist only as indirect objects).
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace korvane::pdf::report::object {

struct Object;
struct DictionaryEntry;

struct Null {
  bool operator==(const Null&) const = default;
};

struct Name {
  std::string value;
  bool operator==(const Name&) const = default;
};

// A string written as (...) with the bytes as they are.
struct LiteralString {
  std::string bytes;
  bool operator==(const LiteralString&) const = default;
};

// A string written as <...> in hexadecimal.
struct HexString {
  std::string bytes;
  bool operator==(const HexString&) const = default;
};

// A reference to an indirect object; generations are always 0.
struct Reference {
  std::uint32_t number = 0;
  bool operator==(const Reference&) const = default;
};

using Array = std::vector<Object>;

class Dictionary {
 public:
  // Defined where DictionaryEntry is complete.
  Dictionary();
  Dictionary(const Dictionary&);
  Dictionary(Dictionary&&) noexcept;
  Dictionary& operator=(const Dictionary&);
  Dictionary& operator=(Dictionary&&) noexcept;
  ~Dictionary();

  // Replaces the value of an existing key in place, or appends the key at the end.
  void set(std::string_view key, Object value);
  const Object* get(std::string_view key) const;
  bool contains(std::string_view key) const { return get(key) != nullptr; }
  const std::vector<DictionaryEntry>& entries() const { return entries_; }
  std::vector<DictionaryEntry>& entries() { return entries_; }
  bool empty() const { return entries_.empty(); }

 private:
  std::vector<DictionaryEntry> entries_;
};

struct Object {
  using Value = std::variant<Null, bool, std::int64_t, float, Name, LiteralString, HexString,
                             Array, Dictionary, Reference>;
  Value value;

  Object() = default;
  // Out of line: g++ 12 reports false "may be used uninitialized" warnings when it inlines
  // the variant's copy and move into every caller.
  Object(const Object&);
  Object(Object&&) noexcept;
  Object& operator=(const Object&);
  Object& operator=(Object&&) noexcept;
  ~Object();
  Object(Null v) : value(v) {}
  Object(bool v) : value(v) {}
  Object(int v) : value(std::int64_t{v}) {}
  Object(std::uint32_t v) : value(std::int64_t{v}) {}
  Object(std::int64_t v) : value(v) {}
  Object(std::size_t v) : value(static_cast<std::int64_t>(v)) {}
  Object(float v) : value(v) {}
  Object(Name v) : value(std::move(v)) {}
  Object(LiteralString v) : value(std::move(v)) {}
  Object(HexString v) : value(std::move(v)) {}
  Object(Array v) : value(std::move(v)) {}
  Object(Dictionary v) : value(std::move(v)) {}
  Object(Reference v) : value(v) {}

  template <typename T>
  const T* as() const {
    return std::get_if<T>(&value);
  }
};

struct DictionaryEntry {
  std::string key;
  Object value;
};

Name name(std::string_view value);

// An indirect stream: its dictionary (the writer adds Length) and its data.
struct Stream {
  Dictionary dictionary;
  std::string data;
};

using IndirectObject = std::variant<Object, Stream>;

}  // namespace korvane::pdf::report::object
