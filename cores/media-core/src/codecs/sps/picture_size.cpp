/*
 * Turns coded SPS values into the chroma name, bit depth and displayed size. Crop offsets are
 * scaled to samples with saturation, so an absurd offset ends up as a crop too large for the
 * picture and is refused instead of wrapping to a small one.
 */
#include "codecs/sps/picture_size.hpp"

#include <algorithm>
#include <limits>

namespace korvane::media::sps {
namespace {

constexpr std::uint32_t kMaxDisplayedSide = 16384;

std::uint32_t saturating_crop(std::uint64_t offsets, std::uint32_t unit) {
  constexpr std::uint64_t kMax = std::numeric_limits<std::uint32_t>::max();
  // This test must precede the multiplication, which could otherwise overflow 64 bits.
  if (offsets > kMax) return static_cast<std::uint32_t>(kMax);
  // Both factors are below 2^32, so the product fits in 64 bits.
  return static_cast<std::uint32_t>(std::min(offsets * unit, kMax));
}

}  // namespace

std::string chroma_format_name(std::uint32_t chroma_format_idc) {
  switch (chroma_format_idc) {
    case 0: return "4:0:0";
    case 1: return "4:2:0";
    case 2: return "4:2:2";
    case 3: return "4:4:4";
    default: return "unknown";
  }
}

std::uint8_t luma_bit_depth(std::uint32_t bit_depth_luma_minus8) {
  // A coded 2 gives 10, 250 gives 258 and is capped at 255, and 256 wraps to 0 and gives 8.
  const std::uint32_t depth = (bit_depth_luma_minus8 & 0xFFu) + 8;
  return static_cast<std::uint8_t>(std::min<std::uint32_t>(depth, 255));
}

std::optional<DisplaySize> cropped_size(std::uint32_t full_width, std::uint32_t full_height,
                                        std::uint64_t horizontal_offsets, std::uint32_t unit_x,
                                        std::uint64_t vertical_offsets, std::uint32_t unit_y) {
  const std::uint32_t horizontal_crop = saturating_crop(horizontal_offsets, unit_x);
  const std::uint32_t vertical_crop = saturating_crop(vertical_offsets, unit_y);
  // This also refuses a zero-sized picture and keeps the subtractions below from wrapping.
  if (horizontal_crop >= full_width || vertical_crop >= full_height) return std::nullopt;
  const DisplaySize size{full_width - horizontal_crop, full_height - vertical_crop};
  // The limit applies after cropping, so a coded width of 16400 passes with a crop of 16.
  if (size.width > kMaxDisplayedSide || size.height > kMaxDisplayedSide) return std::nullopt;
  return size;
}

}  // namespace korvane::media::sps
