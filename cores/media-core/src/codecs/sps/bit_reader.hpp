#pragma once
// Most-significant-bit-first reader over an RBSP with Exp-Golomb codes. Every read
// fails rather than run past the end, so a truncated parameter set is simply rejected.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace korvane::media::sps {

class BitReader {
 public:
  explicit BitReader(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}

  // The next n bits (1 to 32) as a big-endian number.
  std::optional<std::uint32_t> read_bits(unsigned n);
  std::optional<bool> read_flag();
  // ue(v): at most 31 leading zero bits.
  std::optional<std::uint32_t> read_ue();
  // se(v): code k maps to (k + 1) / 2 for odd k and -k / 2 for even k.
  std::optional<std::int64_t> read_se();
  bool skip_ue();
  bool skip_bits(std::size_t n);
  bool skip_scaling_list(unsigned size);

  std::size_t position() const { return position_; }
  std::size_t bits_left() const { return bytes_.size() * 8 - position_; }

 private:
  std::vector<std::uint8_t> bytes_;
  std::size_t position_ = 0;
};

}  // namespace korvane::media::sps
