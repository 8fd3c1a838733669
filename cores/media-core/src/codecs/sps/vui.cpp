/*
 * Steps through the optional VUI groups in coded order to reach the timing fields, then derives a
 * frame rate from them. The groups before the timing matter only for their length, but a wrong
 * skip would shift the timing values.
 */
#include "codecs/sps/vui.hpp"

#include <cmath>
#include <cstdint>

namespace korvane::media::sps {
namespace {

constexpr std::uint32_t kExtendedSar = 255;
constexpr double kMinFrameRate = 1.0;
constexpr double kMaxFrameRate = 240.0;

}  // namespace

std::optional<double> parse_vui_frame_rate(BitReader& reader) {
  const auto vui_present = reader.read_flag();
  if (!vui_present || !*vui_present) return std::nullopt;

  const auto aspect_ratio_info_present = reader.read_flag();
  if (!aspect_ratio_info_present) return std::nullopt;
  if (*aspect_ratio_info_present) {
    const auto aspect_ratio_idc = reader.read_bits(8);
    if (!aspect_ratio_idc) return std::nullopt;
    // An extended aspect ratio is followed by its own width and height of 16 bits each.
    if (*aspect_ratio_idc == kExtendedSar && !reader.skip_bits(32)) return std::nullopt;
  }

  const auto overscan_info_present = reader.read_flag();
  if (!overscan_info_present) return std::nullopt;
  if (*overscan_info_present && !reader.skip_bits(1)) return std::nullopt;

  const auto video_signal_type_present = reader.read_flag();
  if (!video_signal_type_present) return std::nullopt;
  if (*video_signal_type_present) {
    // Three bits of video format and the full-range flag.
    if (!reader.skip_bits(4)) return std::nullopt;
    const auto colour_description_present = reader.read_flag();
    if (!colour_description_present) return std::nullopt;
    // Colour primaries, transfer characteristics and matrix coefficients, 8 bits each.
    if (*colour_description_present && !reader.skip_bits(24)) return std::nullopt;
  }

  const auto chroma_loc_info_present = reader.read_flag();
  if (!chroma_loc_info_present) return std::nullopt;
  if (*chroma_loc_info_present && !(reader.skip_ue() && reader.skip_ue())) return std::nullopt;

  const auto timing_info_present = reader.read_flag();
  if (!timing_info_present || !*timing_info_present) return std::nullopt;
  const auto num_units_in_tick = reader.read_bits(32);
  const auto time_scale = reader.read_bits(32);
  const auto fixed_frame_rate = reader.read_flag();
  // The fixed-rate flag only has to be readable; its value does not affect the result.
  if (!num_units_in_tick || !time_scale || !fixed_frame_rate) return std::nullopt;
  // A zero tick would divide by zero below.
  if (*num_units_in_tick == 0 || *time_scale == 0) return std::nullopt;

  // A frame lasts two ticks, so a time scale of 50 with 1 unit per tick is 25 frames per second.
  const double rate = static_cast<double>(*time_scale) / (2.0 * static_cast<double>(*num_units_in_tick));
  if (rate < kMinFrameRate || rate > kMaxFrameRate) return std::nullopt;
  // Rounds to two decimals: 60000 / (2 * 1001) becomes 29.97.
  return std::round(rate * 100.0) / 100.0;
}

}  // namespace korvane::media::sps
