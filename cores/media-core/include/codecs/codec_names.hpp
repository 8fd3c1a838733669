#pragma once
// Codec names from SDP (the rule is common to the SDP reader and the analysis), and the hexadecimal SSRC form used in
// the analysis texts.
#include <cstdint>
#include <string>
#include <string_view>

#include "common/codec_name.hpp"

namespace korvane::media {

using korvane::is_h264_codec;
using korvane::is_h265_codec;

// "0x" and eight lower-case hexadecimal digits.
std::string ssrc_hex(std::uint32_t ssrc);

}  // namespace korvane::media
