#pragma once
// Bytes from outside (network, capture, session file) become valid UTF-8 at intake.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace korvane::common {

// Decodes bytes as UTF-8; each maximal invalid subpart becomes U+FFFD (the WHATWG and
// Unicode "substitution of maximal subparts" rule).
std::string decode_utf8_lossy(std::string_view bytes);
std::string decode_utf8_lossy(std::span<const std::uint8_t> bytes);

bool is_valid_utf8(std::string_view bytes);

// Appends one code point (at most U+10FFFF) in UTF-8.
void append_utf8(std::string& out, char32_t code_point);

}  // namespace korvane::common
