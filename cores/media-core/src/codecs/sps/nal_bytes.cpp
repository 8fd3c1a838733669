/*
 * Prepares NAL unit bytes for parsing: the start code is cut off as a view into the input, while
 * emulation removal builds a new buffer.
 */
#include "codecs/sps/nal_bytes.hpp"

namespace korvane::media::sps {

std::span<const std::uint8_t> strip_start_code(std::span<const std::uint8_t> bytes) {
  if (bytes.size() >= 4 && bytes[0] == 0 && bytes[1] == 0 && bytes[2] == 0 && bytes[3] == 1) {
    return bytes.subspan(4);
  }
  if (bytes.size() >= 3 && bytes[0] == 0 && bytes[1] == 0 && bytes[2] == 1) {
    return bytes.subspan(3);
  }
  return bytes;
}

std::vector<std::uint8_t> strip_emulation_prevention(std::span<const std::uint8_t> bytes) {
  std::vector<std::uint8_t> out;
  out.reserve(bytes.size());
  unsigned zeros_in_a_row = 0;
  for (const std::uint8_t byte : bytes) {
    if (byte == 0x03 && zeros_in_a_row >= 2) {
      // Counting restarts after a dropped byte, so 00 00 03 03 loses only the first 03 and becomes
      // 00 00 03.
      zeros_in_a_row = 0;
      continue;
    }
    out.push_back(byte);
    zeros_in_a_row = (byte == 0) ? zeros_in_a_row + 1 : 0;
  }
  return out;
}

}  // namespace korvane::media::sps
