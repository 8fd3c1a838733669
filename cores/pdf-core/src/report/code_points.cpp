/*
 * Decodes UTF-8 into code points and encodes them back. Decoding repairs invalid input first, so
 * its loop can rely on well-formed sequences.
 */
#include "report/code_points.hpp"

#include "common/utf8.hpp"

namespace korvane::pdf::report {

std::u32string to_code_points(std::string_view utf8) {
  // Valid input is decoded directly; anything else is repaired first.
  const std::string repaired =
      common::is_valid_utf8(utf8) ? std::string() : common::decode_utf8_lossy(utf8);
  const std::string_view s = repaired.empty() ? utf8 : std::string_view(repaired);
  std::u32string out;
  out.reserve(s.size());
  std::size_t i = 0;
  while (i < s.size()) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    std::size_t length = 1;
    char32_t cp = b0;
    if (b0 >= 0xF0) {
      length = 4;
      cp = b0 & 0x07;
    } else if (b0 >= 0xE0) {
      length = 3;
      cp = b0 & 0x0F;
    } else if (b0 >= 0xC0) {
      length = 2;
      cp = b0 & 0x1F;
    }
    // Each continuation byte adds six bits: E2 82 AC gives 2, then 0x82, then 0x20AC. No bounds
    // check is needed, because after the repair no sequence runs past the end.
    for (std::size_t k = 1; k < length; ++k) {
      cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    }
    out.push_back(cp);
    i += length;
  }
  return out;
}

std::string to_utf8(std::u32string_view code_points) {
  std::string out;
  out.reserve(code_points.size());
  for (const char32_t cp : code_points) append_utf8(out, cp);
  return out;
}

}  // namespace korvane::pdf::report
