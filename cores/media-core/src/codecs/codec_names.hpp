#pragma once
// Codec names from SDP (the rule is the SDP reader's), and the hexadecimal SSRC form used in
// the analysis texts.
#include <cstdint>
#include <string>
#include <string_view>

#include "sdp/sdp_tracks.hpp"

namespace korvane::media {

using rtsp::sdp::is_h264_codec;
using rtsp::sdp::is_h265_codec;

// "0x" and eight lower-case hexadecimal digits.
std::string ssrc_hex(std::uint32_t ssrc);

}  // namespace korvane::media
