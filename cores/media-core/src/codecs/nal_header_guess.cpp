#include "codecs/nal_header_guess.hpp"

#include <cstdint>

namespace korvane::media {
namespace {

// H.264 (RFC 6184): one header byte, F | NRI | type. Only the kinds a camera sends are taken:
// slices, IDR, SEI, parameter sets, access unit delimiters, STAP-A and FU-A. SEI and
// delimiters must have NRI 0; an FU-A header has its reserved bit clear and carries a slice.
bool plausible_h264(ByteView payload) {
  const std::uint8_t header = payload[0];
  if (header & 0x80) return false;
  const unsigned nri = (header >> 5) & 0x03;
  switch (header & 0x1F) {
    case 1: case 5: case 7: case 8: case 24:
      return true;
    case 6: case 9:
      return nri == 0;
    case 28: {
      if (payload.size() < 2 || (payload[1] & 0x20)) return false;
      const unsigned inner = payload[1] & 0x1F;
      return inner == 1 || inner == 5;
    }
    default:
      return false;
  }
}

// H.265 (RFC 7798): two header bytes, F | type (6) | layer id (6) | temporal id + 1 (3).
// A single-layer stream has layer id 0 and a temporal id plus one of at least 1.
bool plausible_h265(ByteView payload) {
  if (payload.size() < 2) return false;
  if ((payload[0] & 0x81) != 0 || (payload[1] & 0xF8) != 0 || (payload[1] & 0x07) == 0) return false;
  const unsigned type = (payload[0] >> 1) & 0x3F;
  return type <= 9 || (type >= 16 && type <= 21) || (type >= 32 && type <= 40) || type == 48 || type == 49;
}

}  // namespace

std::optional<common::VideoCodec> guess_codec_from_payload(ByteView payload) {
  if (payload.empty()) return std::nullopt;
  const bool h264 = plausible_h264(payload);
  const bool h265 = plausible_h265(payload);
  if (h264 == h265) return std::nullopt;
  return h264 ? common::VideoCodec::H264 : common::VideoCodec::H265;
}

}  // namespace korvane::media
