#pragma once
// Turning a parameter-set NAL unit as it arrives (maybe behind a start code, with
// emulation-prevention bytes) into the bytes its syntax is read from.
#include <cstdint>
#include <span>
#include <vector>

namespace korvane::media::sps {

// Drops one leading 00 00 00 01 or 00 00 01; later bytes are left alone.
std::span<const std::uint8_t> strip_start_code(std::span<const std::uint8_t> bytes);

// Removes each 03 that follows two or more zero bytes in a row.
std::vector<std::uint8_t> strip_emulation_prevention(std::span<const std::uint8_t> bytes);

}  // namespace korvane::media::sps
