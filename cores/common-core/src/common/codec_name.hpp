#pragma once
// The codec names of an SDP rtpmap, compared without regard to ASCII case: the one place that
// says "h265" and "hevc" both name H.265. The SDP reader and the media analysis both ask.
#include <string_view>

#include "common/ascii.hpp"

namespace korvane {

inline bool is_h264_codec(std::string_view codec) { return text::ascii_iequals(codec, "h264"); }

inline bool is_h265_codec(std::string_view codec) {
  return text::ascii_iequals(codec, "h265") || text::ascii_iequals(codec, "hevc");
}

}  // namespace korvane
