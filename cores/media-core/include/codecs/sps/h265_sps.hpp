#pragma once
// H.265 seq_parameter_set_rbsp() (ITU-T H.265 7.3.2.2), read up to bit_depth_luma_minus8.
#include <cstdint>
#include <optional>
#include <span>

#include "codecs/sps/sps_info.hpp"

namespace korvane::media::sps {

// One SPS NAL unit, with or without a leading start code; none when it cannot be read.
std::optional<SpsInfo> parse_h265_sps(std::span<const std::uint8_t> nal_unit);

}  // namespace korvane::media::sps
