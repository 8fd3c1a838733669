#include "codecs/h264/packetization/h264_nal_kind.hpp"

namespace korvane::media::h264 {

std::string_view nal_kind_name(std::uint8_t nal_type) {
  switch (nal_type) {
    case 1: return "non-idr";
    case 5: return "idr";
    case 6: return "sei";
    case 7: return "sps";
    case 8: return "pps";
    case 9: return "aud";
    default: return "other";
  }
}

}  // namespace korvane::media::h264
