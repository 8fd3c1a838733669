/*
 * Trims and splits UTF-8 text at Unicode white space without copying; the results are views into
 * the caller's text. Both walk by whole code points through decode_at, and start_of_last finds the
 * same boundaries from the end backwards. Each step covers at least one byte, so the loops finish
 * on malformed text too.
 */
#include "message/white_space.hpp"

namespace korvane::rtsp::wire {
namespace {

struct CodePoint {
  char32_t value = 0;
  std::size_t length = 1;
};

constexpr bool is_continuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// Decodes the sequence at `pos` of valid UTF-8; a stray byte reads as itself so that a
// malformed input can never loop or read past the end.
CodePoint decode_at(std::string_view text, std::size_t pos) {
  const auto b0 = static_cast<unsigned char>(text[pos]);
  std::size_t length = 1;
  char32_t value = b0;
  if (b0 >= 0xF0) {
    length = 4;
    value = b0 & 0x07;
  } else if (b0 >= 0xE0) {
    length = 3;
    value = b0 & 0x0F;
  } else if (b0 >= 0xC0) {
    length = 2;
    value = b0 & 0x1F;
  }
  if (length == 1 || pos + length > text.size()) return {b0, 1};
  for (std::size_t k = 1; k < length; ++k) {
    const auto b = static_cast<unsigned char>(text[pos + k]);
    if (!is_continuation(b)) return {b0, 1};
    // Each continuation byte adds six bits: E3 80 80 goes from 0x3 to 0xC0 to 0x3000, the
    // ideographic space.
    value = (value << 6) | (b & 0x3F);
  }
  return {value, length};
}

// Start of the code point that ends just before `end`.
std::size_t start_of_last(std::string_view text, std::size_t end) {
  std::size_t start = end - 1;
  // A code point has at most four bytes, so the walk back takes no more than three steps.
  while (start > 0 && end - start < 4 && is_continuation(static_cast<unsigned char>(text[start]))) {
    --start;
  }
  // The start counts only if its sequence ends exactly at `end`. For "à", bytes C3 A0, this finds
  // C3; A0 alone would read as a no-break space and the letter would be cut.
  return decode_at(text, start).length == end - start ? start : end - 1;
}

}  // namespace

bool is_white_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
         c == 0x205F || c == 0x3000;
}

std::string_view trim_white_space(std::string_view text) {
  while (!text.empty()) {
    const CodePoint first = decode_at(text, 0);
    if (!is_white_space(first.value)) break;
    text.remove_prefix(first.length);
  }
  while (!text.empty()) {
    const std::size_t start = start_of_last(text, text.size());
    if (!is_white_space(decode_at(text, start).value)) break;
    text.remove_suffix(text.size() - start);
  }
  return text;
}

std::vector<std::string_view> split_white_space(std::string_view text) {
  std::vector<std::string_view> pieces;
  std::size_t pos = 0;
  std::size_t piece_start = std::string_view::npos;
  while (pos < text.size()) {
    const CodePoint c = decode_at(text, pos);
    if (is_white_space(c.value)) {
      // Only an open piece is closed, so runs of white space, or white space at either end,
      // produce no empty pieces.
      if (piece_start != std::string_view::npos) {
        pieces.push_back(text.substr(piece_start, pos - piece_start));
        piece_start = std::string_view::npos;
      }
    } else if (piece_start == std::string_view::npos) {
      piece_start = pos;
    }
    pos += c.length;
  }
  if (piece_start != std::string_view::npos) pieces.push_back(text.substr(piece_start));
  return pieces;
}

}  // namespace korvane::rtsp::wire
