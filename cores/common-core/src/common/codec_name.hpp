#pragma once
// The video codecs the analysis reads, and the codec names of an SDP rtpmap that stand for them,
// compared without regard to ASCII case: the one place that says "h265" and "hevc" both name
// H.265. The SDP reader decides a track's codec with it once; what comes after carries the value.
#include <cstdint>
#include <optional>
#include <string_view>

#include "common/ascii.hpp"

namespace korvane::common {

enum class VideoCodec : std::uint8_t { H264, H265 };

inline std::optional<VideoCodec> video_codec_named(std::string_view codec) {
  if (common::ascii_iequals(codec, "h264")) return VideoCodec::H264;
  if (common::ascii_iequals(codec, "h265") || common::ascii_iequals(codec, "hevc")) return VideoCodec::H265;
  return std::nullopt;
}

}  // namespace korvane::common
