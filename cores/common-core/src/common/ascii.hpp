#pragma once
// ASCII-only case handling: protocol names are compared without regard to ASCII case,
// never with locale rules.
#include <string>
#include <string_view>

namespace korvane::common {

constexpr char ascii_lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }
constexpr char ascii_upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

std::string ascii_lowercase(std::string_view s);
std::string ascii_uppercase(std::string_view s);

// Same length, letters folded, no trimming.
bool ascii_iequals(std::string_view a, std::string_view b);
bool ascii_istarts_with(std::string_view s, std::string_view prefix);
// Position of the first case-insensitive occurrence of `needle`, or npos.
std::size_t ascii_ifind(std::string_view haystack, std::string_view needle);

constexpr bool is_ascii_whitespace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}
std::string_view trim_ascii_whitespace(std::string_view s);

}  // namespace korvane::common
