#pragma once
// The facts of one SDP track that the media analysis reads: identity, codec, clock rate,
// payload type and the parameter sets announced out of band.
#include <cstdint>
#include <optional>
#include <string>

#include "common/codec_name.hpp"

namespace korvane::media {

struct MediaTrack {
  std::string id;     // "m{}-pt{}"
  std::string media;  // "video", "audio", ... as written in the SDP
  std::string codec;  // encoding name as written ("H264", "H265", ...) or "unknown"
  std::optional<common::VideoCodec> video_codec;  // what `codec` names, decided where the track was read
  std::optional<std::uint32_t> clock_rate;
  std::optional<std::uint8_t> payload_type;
  std::optional<std::string> sps_b64;
  std::optional<std::string> pps_b64;
};

}  // namespace korvane::media
