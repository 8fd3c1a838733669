#include "codecs/codec_names.hpp"

#include <cstdio>

#include "common/ascii.hpp"

namespace korvane::media {

bool is_h264_codec(std::string_view codec) { return text::ascii_iequals(codec, "h264"); }

bool is_h265_codec(std::string_view codec) {
  return text::ascii_iequals(codec, "h265") || text::ascii_iequals(codec, "hevc");
}

std::string ssrc_hex(std::uint32_t ssrc) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "0x%08x", static_cast<unsigned>(ssrc));
  return buf;
}

}  // namespace korvane::media
