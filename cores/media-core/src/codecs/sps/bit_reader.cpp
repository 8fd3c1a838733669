/*
 * Walks a byte buffer bit by bit, with read_bits and skip_bits as the two places that check the
 * remaining length and move position_. The Exp-Golomb and scaling-list readers are built on them.
 * When one of those fails midway the position stays where it stopped, so a caller should give up
 * on the buffer rather than retry.
 */
#include "codecs/sps/bit_reader.hpp"

namespace korvane::media::sps {

std::optional<std::uint32_t> BitReader::read_bits(unsigned n) {
  if (n < 1 || n > 32 || bits_left() < n) return std::nullopt;
  std::uint32_t value = 0;
  for (unsigned i = 0; i < n; ++i) {
    const std::uint8_t byte = bytes_[position_ / 8];
    const unsigned bit = (byte >> (7 - position_ % 8)) & 1u;
    value = (value << 1) | bit;
    ++position_;
  }
  return value;
}

std::optional<bool> BitReader::read_flag() {
  const auto bit = read_bits(1);
  if (!bit) return std::nullopt;
  return *bit == 1;
}

std::optional<std::uint32_t> BitReader::read_ue() {
  unsigned zeros = 0;
  while (true) {
    const auto bit = read_bits(1);
    if (!bit) return std::nullopt;
    if (*bit == 1) break;
    // The limit keeps the shift below 32 bits and the largest result at 2^32 - 2.
    if (++zeros > 31) return std::nullopt;
  }
  if (zeros == 0) return 0;
  const auto suffix = read_bits(zeros);
  if (!suffix) return std::nullopt;
  // For the bits 00101, two zeros give a base of 3 and the suffix 01 adds 1, so the value is 4.
  return ((std::uint32_t{1} << zeros) - 1) + *suffix;
}

std::optional<std::int64_t> BitReader::read_se() {
  const auto code = read_ue();
  if (!code) return std::nullopt;
  // Signed 64-bit arithmetic holds every code and lets the even ones turn negative: 3 gives 2, 4
  // gives -2.
  const std::int64_t k = *code;
  return (k % 2 == 1) ? (k + 1) / 2 : -(k / 2);
}

bool BitReader::skip_ue() { return read_ue().has_value(); }

bool BitReader::skip_bits(std::size_t n) {
  if (bits_left() < n) return false;
  position_ += n;
  return true;
}

bool BitReader::skip_scaling_list(unsigned size) {
  std::int64_t last_scale = 8;
  std::int64_t next_scale = 8;
  for (unsigned j = 0; j < size; ++j) {
    // After next_scale reaches 0 the list codes no more deltas, so the remaining rounds must not
    // read any bits.
    if (next_scale != 0) {
      const auto delta_scale = read_se();
      if (!delta_scale) return false;
      // A Euclidean remainder keeps the value in 0..255 even for out-of-range deltas.
      next_scale = ((last_scale + *delta_scale + 256) % 256 + 256) % 256;
    }
    if (next_scale != 0) last_scale = next_scale;
  }
  return true;
}

}  // namespace korvane::media::sps
