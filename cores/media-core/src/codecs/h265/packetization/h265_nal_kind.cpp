#include "codecs/h265/packetization/h265_nal_kind.hpp"

namespace korvane::media::h265 {

std::string_view nal_kind_name(std::uint8_t nal_type) {
  if (nal_type <= 1) return "trail";
  if (nal_type >= 16 && nal_type <= 21) return "idr/cra";
  switch (nal_type) {
    case 32: return "vps";
    case 33: return "sps";
    case 34: return "pps";
    case 35: return "aud";
    case 39:
    case 40: return "sei";
    case 48: return "aggregation-packet";
    case 49: return "fragmentation-unit";
    default: return "other";
  }
}

}  // namespace korvane::media::h265
