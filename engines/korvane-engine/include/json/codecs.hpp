#pragma once
// How each value type is written and read. The overloads of write_value and read_value are
// found through the writer and reader arguments, so records and lists compose them.
//
// Non-finite floats: the writer stores NaN and the infinities as null (JSON has no form
// for them), and a float read from null is NaN. So every float the writer produces reads
// back; an optional float that was not finite reads back as absent.
#include <concepts>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "json/pretty_writer.hpp"
#include "json/pull_reader.hpp"

namespace korvane::json {

// --- scalars -----------------------------------------------------------------------------

inline void write_value(PrettyWriter& w, const std::string& value) { w.string(value); }
inline bool read_value(Reader& r, std::string& out) { return r.read_string(out); }

inline void write_value(PrettyWriter& w, bool value) { w.boolean(value); }
inline bool read_value(Reader& r, bool& out) { return r.read_bool(out); }

inline void write_value(PrettyWriter& w, double value) { w.float64(value); }
inline bool read_value(Reader& r, double& out) {
  if (r.peek() == 'n') {
    if (!r.try_null()) return false;
    out = std::numeric_limits<double>::quiet_NaN();
    return true;
  }
  return r.read_double(out);
}

template <typename T>
concept Unsigned = std::unsigned_integral<T> && !std::same_as<T, bool>;

template <Unsigned T>
constexpr std::string_view unsigned_type_name() {
  if constexpr (sizeof(T) == 1) return "u8";
  else if constexpr (sizeof(T) == 2) return "u16";
  else if constexpr (sizeof(T) == 4) return "u32";
  else return "u64";
}

template <Unsigned T>
void write_value(PrettyWriter& w, T value) {
  w.unsigned_integer(value);
}
template <Unsigned T>
bool read_value(Reader& r, T& out) {
  std::uint64_t value = 0;
  if (!r.read_unsigned(value, std::numeric_limits<T>::max(), unsigned_type_name<T>())) return false;
  out = static_cast<T>(value);
  return true;
}

// --- enumerations written as their texts ----------------------------------------------------
// An enumeration opts in with `std::span<const std::string_view> enum_texts(E)` beside it,
// the texts in the order of the enumerator values 0, 1, 2 ...

template <typename E>
concept TextEnum = std::is_enum_v<E> && requires(E e) {
  { enum_texts(e) } -> std::convertible_to<std::span<const std::string_view>>;
};

// Reads the text of a unit variant: a string, or an object whose only key is the text and
// whose value is null (or, with allow_empty_object, an empty object).
bool read_unit_variant(Reader& r, std::span<const std::string_view> texts, std::size_t& index,
                       bool allow_empty_object = false);
// "unknown variant `x`, expected one of `a`, `b`"
std::string unknown_variant_message(std::string_view found, std::span<const std::string_view> texts);

template <TextEnum E>
void write_value(PrettyWriter& w, E value) {
  w.string(enum_texts(value)[static_cast<std::size_t>(value)]);
}
template <TextEnum E>
bool read_value(Reader& r, E& out) {
  std::size_t index = 0;
  if (!read_unit_variant(r, enum_texts(E{}), index)) return false;
  out = static_cast<E>(index);
  return true;
}

// --- containers ------------------------------------------------------------------------------

template <typename T>
void write_value(PrettyWriter& w, const std::optional<T>& value) {
  if (value) {
    write_value(w, *value);
  } else {
    w.null();
  }
}
template <typename T>
bool read_value(Reader& r, std::optional<T>& out) {
  if (r.peek() == 'n') {
    out.reset();
    return r.try_null();
  }
  T value{};
  if (!read_value(r, value)) return false;
  out = std::move(value);
  return true;
}

template <typename T>
void write_value(PrettyWriter& w, const std::vector<T>& list) {
  w.begin_array();
  for (const T& item : list) write_value(w, item);
  w.end_array();
}
template <typename T>
bool read_value(Reader& r, std::vector<T>& out) {
  out.clear();
  if (!r.begin_array()) return false;
  bool first = true;
  for (;;) {
    switch (r.next_element(first)) {
      case Reader::Next::Error: return false;
      case Reader::Next::End: return true;
      case Reader::Next::Item: break;
    }
    T item{};
    if (!read_value(r, item)) return false;
    out.push_back(std::move(item));
  }
}

// A (name, value) text pair is a two-element array.
using TextPair = std::pair<std::string, std::string>;
void write_value(PrettyWriter& w, const TextPair& pair);
bool read_value(Reader& r, TextPair& out);

// A text map is an object; a repeated key replaces the earlier value.
using TextMap = std::map<std::string, std::string>;
void write_value(PrettyWriter& w, const TextMap& map);
bool read_value(Reader& r, TextMap& out);

}  // namespace korvane::json
