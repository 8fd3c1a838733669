#pragma once
// The video codecs and the SDP codec names that stand for them (the rule is common to the SDP
// reader and the analysis), and the hexadecimal SSRC form used in the analysis texts.
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "common/codec_name.hpp"

namespace korvane::media {

using korvane::common::video_codec_named;
using korvane::common::VideoCodec;

// "0x" and eight lower-case hexadecimal digits.
inline std::string ssrc_hex(std::uint32_t ssrc) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "0x%08x", static_cast<unsigned>(ssrc));
  return buf;
}

}  // namespace korvane::media
