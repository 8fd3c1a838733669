/*
 * Names H.265 NAL unit types and serves the ready-made labels and messages for them. The first
 * call of nal_texts fills a table for all 64 types from nal_kind_name, and later calls only index
 * it.
 */
#include "codecs/h265/packetization/h265_nal_kind.hpp"

namespace korvane::media::h265 {

std::string_view nal_kind_name(std::uint8_t nal_type) {
  if (nal_type <= 1) return "trail";
  // The whole range 16 to 21 shares one name, so the number in the message is what tells these
  // types apart.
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

const NalTexts& nal_texts(std::uint8_t nal_type) {
  static const auto all = [] {
    std::array<NalTexts, 64> table;
    for (std::uint8_t t = 0; t < table.size(); ++t) {
      const std::string type = std::to_string(t);
      const std::string kind(nal_kind_name(t));
      NalTexts& texts = table[t];
      // One message per value of the three-bit field, so entry 1 of type 19 reads "H265 NALU type
      // 19 (idr/cra) temporal_id_plus1=1".
      for (std::size_t tid = 0; tid < texts.single_message.size(); ++tid) {
        texts.single_message[tid] =
            "H265 NALU type " + type + " (" + kind + ") temporal_id_plus1=" + std::to_string(tid);
      }
      texts.aggregated_label = "ap-" + kind;
      texts.aggregated_message = "H265 AP contains NALU type " + type + " (" + kind + ")";
      texts.fu_start_label = "fu-start-" + kind;
      texts.fu_start_message = "H265 fragmented NALU start type " + type;
      texts.fu_end_label = "fu-end-" + kind;
      texts.fu_end_message = "H265 fragmented NALU end type " + type;
    }
    return table;
  }();
  // The mask limits the index to 0 to 63, so no argument can reach past the table.
  return all[nal_type & 0x3F];
}

}  // namespace korvane::media::h265
