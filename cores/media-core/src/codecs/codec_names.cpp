/*
 * Formats an SSRC at fixed width, zero-padded: 0x1a2b becomes "0x00001a2b".
 */
#include "codecs/codec_names.hpp"

#include <cstdio>

namespace korvane::media {

std::string ssrc_hex(std::uint32_t ssrc) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "0x%08x", static_cast<unsigned>(ssrc));
  return buf;
}

}  // namespace korvane::media
