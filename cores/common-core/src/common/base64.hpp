#pragma once
// Standard-alphabet Base64 (RFC 4648 section 4). Decoding is strict: no white space,
// no URL-safe '-' or '_', and the unused low bits of the last character must be zero.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.hpp"

namespace korvane::common {

using Bytes = std::vector<std::uint8_t>;

// Padded encoding.
std::string encode(std::span<const std::uint8_t> bytes);
std::string encode(std::string_view bytes);

// Canonical padding required: the length is a multiple of 4 with exactly as much '='
// as the last group needs.
Result<Bytes> decode_padded(std::string_view text);

// Padding forbidden: any '=' is refused; a final group of 2 or 3 characters is allowed.
Result<Bytes> decode_unpadded(std::string_view text);

}  // namespace korvane::common
