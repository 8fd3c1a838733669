#pragma once
// Telling H.264 from H.265 by the first bytes of an RTP payload, for a stream that no SDP
// describes. The two NAL unit headers overlap, so a payload only decides when exactly one
// reading is plausible for what cameras send; otherwise the next payload is asked.
#include <optional>

#include "codecs/codec_names.hpp"
#include "rtp/rtp_header.hpp"

namespace korvane::media {

std::optional<common::VideoCodec> guess_codec_from_payload(ByteView payload);

}  // namespace korvane::media
