#pragma once
// The parts of an SPS that H.264 and H.265 decode alike: chroma naming, bit depth,
// and the displayed size after cropping with its acceptance rule.
#include <cstdint>
#include <optional>
#include <string>

namespace korvane::media::sps {

std::string chroma_format_name(std::uint32_t chroma_format_idc);

// Low 8 bits of bit_depth_luma_minus8, plus 8, capped at 255.
std::uint8_t luma_bit_depth(std::uint32_t bit_depth_luma_minus8);

struct DisplaySize {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

// Offsets are in crop units; the crops saturate at 2^32 - 1. None when the displayed
// size is above 16384 or a crop removes the whole picture in that direction.
std::optional<DisplaySize> cropped_size(std::uint32_t full_width, std::uint32_t full_height,
                                        std::uint64_t horizontal_offsets, std::uint32_t unit_x,
                                        std::uint64_t vertical_offsets, std::uint32_t unit_y);

}  // namespace korvane::media::sps
