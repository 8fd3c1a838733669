#pragma once
// One reader and one writer for every record, driven by a table of its fields.
//
// Reading follows one rule for all records: the object form with keys in any order
// (unknown keys skipped, a repeated field key refused before its value is read, the first
// absent required field refused after the closing brace, absent or null optional fields
// empty), or the array form with one element per field in declaration order. Writing emits
// every field in declaration order, absent optional values as null.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "json/codecs.hpp"

namespace korvane::json {

enum class Presence : std::uint8_t {
  Required,
  Optional,  // absent or null is empty; the array form still needs its element
  Trailing,  // Optional, and the array form may also leave it off its end
};

struct FieldSpec {
  std::string_view name;
  Presence presence;
  bool (*read)(Reader&, void* record);
  void (*write)(PrettyWriter&, const void* record);
};

struct RecordSpec {
  std::string_view name_text;    // "struct X": the invalid-type error expects it
  std::string_view length_text;  // "struct X with N elements": the array-form length error
  std::span<const FieldSpec> fields;
};

namespace detail {
template <typename T>
struct MemberOf;
template <typename C, typename M>
struct MemberOf<M C::*> {
  using Class = C;
  using Type = M;
};
template <typename T>
inline constexpr bool kIsOptional = false;
template <typename T>
inline constexpr bool kIsOptional<std::optional<T>> = true;
}  // namespace detail

// A field bound to a data member: field<&HandshakeStep::id>("id"). Optional members are
// optional fields.
template <auto Member>
constexpr FieldSpec field(std::string_view name, bool trailing = false) {
  using Class = typename detail::MemberOf<decltype(Member)>::Class;
  using Type = typename detail::MemberOf<decltype(Member)>::Type;
  const Presence presence = !detail::kIsOptional<Type> ? Presence::Required
                            : trailing                 ? Presence::Trailing
                                                       : Presence::Optional;
  return FieldSpec{
      name, presence,
      [](Reader& r, void* record) { return read_value(r, static_cast<Class*>(record)->*Member); },
      [](PrettyWriter& w, const void* record) { write_value(w, static_cast<const Class*>(record)->*Member); }};
}

// Answers the field's position, or fields.size() when the key names no field. Tries
// `hint` first, since files usually hold the keys in declaration order.
std::size_t match_field(std::span<const FieldSpec> fields, std::string_view key, std::size_t hint);

bool read_record(Reader& r, void* record, const RecordSpec& spec);
void write_record(PrettyWriter& w, const void* record, const RecordSpec& spec);
// The members alone, into an object the caller has opened (for objects that carry more).
void write_fields(PrettyWriter& w, const void* record, const RecordSpec& spec);

// Entries of an object set aside during the pass (their values not yet read), for records
// whose form is known only at the end of the object.
struct HeldEntry {
  std::string key;
  std::size_t value_offset = 0;
};
// The record rule applied to held object entries, then to held array elements.
bool read_record_from_entries(Reader& r, void* record, const RecordSpec& spec,
                              std::span<const HeldEntry> entries);
bool read_record_from_elements(Reader& r, void* record, const RecordSpec& spec,
                               std::span<const std::size_t> element_offsets);

}  // namespace korvane::json
