#pragma once
// H.264 seq_parameter_set_rbsp() (ITU-T H.264 7.3.2.1.1), read as far as the VUI timing.
#include <cstdint>
#include <optional>
#include <span>

#include "codecs/sps/sps_info.hpp"

namespace korvane::media::sps {

// One SPS NAL unit, with or without a leading start code; none when it cannot be read.
std::optional<SpsInfo> parse_h264_sps(std::span<const std::uint8_t> nal_unit);

}  // namespace korvane::media::sps
