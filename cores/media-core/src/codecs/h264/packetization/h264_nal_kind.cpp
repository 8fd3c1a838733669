/*
 * Turns an H.264 NAL unit type into text: a short kind name, a label for units found in a STAP-A,
 * and a full message. The two longer texts sit in 32-entry tables filled through nal_kind_name on
 * first use, and callers get references into those tables.
 */
#include "codecs/h264/packetization/h264_nal_kind.hpp"

#include <array>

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

const std::string& stap_a_label(std::uint8_t nal_type) {
  static const auto labels = [] {
    std::array<std::string, 32> all;
    for (std::uint8_t t = 0; t < all.size(); ++t) all[t] = "stap-a-" + std::string(nal_kind_name(t));
    return all;
  }();
  // The mask keeps the index inside the table, so a whole header byte also works: 0x67 & 0x1F is
  // 7, "stap-a-sps".
  return labels[nal_type & 0x1F];
}

const std::string& nal_message(std::uint8_t nal_type) {
  // Built once: the message of every unit is one of these 32 texts.
  static const auto messages = [] {
    std::array<std::string, 32> all;
    for (std::uint8_t t = 0; t < all.size(); ++t) {
      all[t] = "H264 NALU type " + std::to_string(t) + " (" + std::string(nal_kind_name(t)) + ")";
    }
    return all;
  }();
  return messages[nal_type & 0x1F];
}

}  // namespace korvane::media::h264
