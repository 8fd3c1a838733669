/*
 * Finds white space by asking how many bytes of it start or end at a position, where zero means
 * text. Trimming and splitting are loops over that answer, and both hand back views into the
 * caller's bytes, so the results live only as long as those bytes do.
 */
#include "common/unicode_whitespace.hpp"

#include <array>

namespace korvane::common {
namespace {

// The UTF-8 forms of the White_Space code points beyond ASCII.
constexpr std::array<std::string_view, 19> kWideSpaces = {
    "\xC2\x85",     "\xC2\xA0",     "\xE1\x9A\x80", "\xE2\x80\x80", "\xE2\x80\x81",
    "\xE2\x80\x82", "\xE2\x80\x83", "\xE2\x80\x84", "\xE2\x80\x85", "\xE2\x80\x86",
    "\xE2\x80\x87", "\xE2\x80\x88", "\xE2\x80\x89", "\xE2\x80\x8A", "\xE2\x80\xA8",
    "\xE2\x80\xA9", "\xE2\x80\xAF", "\xE2\x81\x9F", "\xE3\x80\x80"};

constexpr bool is_ascii_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Every wide space starts with one of the lead bytes 0xC2, 0xE1, 0xE2 or 0xE3 and ends with
// a continuation byte, so plain ASCII text is told apart at its first byte.
std::size_t leading_space_length(std::string_view s) {
  if (is_ascii_space(s.front())) return 1;
  // Continuation bytes (0x80 to 0xBF) leave here as well as ASCII, so the split can step through a
  // multi-byte character one byte at a time without a false match.
  if (static_cast<unsigned char>(s.front()) < 0xC2) return 0;
  for (std::string_view space : kWideSpaces) {
    if (s.starts_with(space)) return space.size();
  }
  return 0;
}

// Reads the last byte unchecked, as the leading form reads the first, so `s` must not be empty.
std::size_t trailing_space_length(std::string_view s) {
  if (is_ascii_space(s.back())) return 1;
  if (static_cast<unsigned char>(s.back()) < 0x80) return 0;
  for (std::string_view space : kWideSpaces) {
    if (s.ends_with(space)) return space.size();
  }
  return 0;
}

}  // namespace

std::string_view trim_unicode_whitespace(std::string_view s) {
  while (!s.empty()) {
    const std::size_t n = leading_space_length(s);
    if (n == 0) break;
    s.remove_prefix(n);
  }
  while (!s.empty()) {
    const std::size_t n = trailing_space_length(s);
    if (n == 0) break;
    s.remove_suffix(n);
  }
  return s;
}

std::size_t split_unicode_whitespace(std::string_view s, std::span<std::string_view> first_pieces) {
  std::size_t count = 0;
  const auto keep = [&](std::string_view piece) {
    // Pieces beyond the span are still counted, so an empty span turns the call into a pure count.
    if (count < first_pieces.size()) first_pieces[count] = piece;
    ++count;
  };
  std::size_t piece_start = std::string_view::npos;
  std::size_t pos = 0;
  while (pos < s.size()) {
    const std::size_t space = leading_space_length(s.substr(pos));
    if (space == 0) {
      if (piece_start == std::string_view::npos) piece_start = pos;
      ++pos;
      continue;
    }
    if (piece_start != std::string_view::npos) {
      keep(s.substr(piece_start, pos - piece_start));
      piece_start = std::string_view::npos;
    }
    pos += space;
  }
  // Text that does not end in white space leaves its last piece open.
  if (piece_start != std::string_view::npos) keep(s.substr(piece_start));
  return count;
}

std::vector<std::string_view> split_unicode_whitespace(std::string_view s) {
  // The first pass sizes the vector and the second fills it, so both must see the same text.
  std::vector<std::string_view> pieces(split_unicode_whitespace(s, {}));
  split_unicode_whitespace(s, pieces);
  return pieces;
}

}  // namespace korvane::common
