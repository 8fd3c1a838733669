#pragma once
// The names and unit texts of H.265 NAL unit types. The texts are built at compile time:
// constant tables without destructors (see common/static_text.hpp).
#include <array>
#include <cstdint>
#include <string_view>

#include "common/static_text.hpp"

namespace korvane::media::h265 {

// The kind name of an H.265 nal_unit_type (six bits).
constexpr std::string_view nal_kind_name(std::uint8_t nal_type) {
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

using NalLabel = common::StaticText<32>;
using NalMessage = common::StaticText<64>;

// The labels and messages of the units of one NAL type.
struct NalTexts {
  // "H265 NALU type {} ({}) temporal_id_plus1={}", by temporal_id_plus1 (three bits).
  std::array<NalMessage, 8> single_message;
  NalLabel aggregated_label;      // "ap-{kind}"
  NalMessage aggregated_message;  // "H265 AP contains NALU type {} ({})"
  NalLabel fu_start_label;        // "fu-start-{kind}"
  NalMessage fu_start_message;    // "H265 fragmented NALU start type {}"
  NalLabel fu_end_label;          // "fu-end-{kind}"
  NalMessage fu_end_message;      // "H265 fragmented NALU end type {}"
};

namespace nal_tables {

inline constexpr std::size_t kTypes = 64;

constexpr NalTexts texts_of(std::uint8_t type) {
  const std::string_view kind = nal_kind_name(type);
  NalTexts texts{};
  for (unsigned tid = 0; tid < texts.single_message.size(); ++tid) {
    auto& message = texts.single_message[tid];
    message += "H265 NALU type ";
    message.append_decimal(type);
    message += " (";
    message += kind;
    message += ") temporal_id_plus1=";
    message.append_decimal(tid);
  }
  texts.aggregated_label += "ap-";
  texts.aggregated_label += kind;
  texts.aggregated_message += "H265 AP contains NALU type ";
  texts.aggregated_message.append_decimal(type);
  texts.aggregated_message += " (";
  texts.aggregated_message += kind;
  texts.aggregated_message += ")";
  texts.fu_start_label += "fu-start-";
  texts.fu_start_label += kind;
  texts.fu_start_message += "H265 fragmented NALU start type ";
  texts.fu_start_message.append_decimal(type);
  texts.fu_end_label += "fu-end-";
  texts.fu_end_label += kind;
  texts.fu_end_message += "H265 fragmented NALU end type ";
  texts.fu_end_message.append_decimal(type);
  return texts;
}

inline constexpr auto kTexts = [] {
  std::array<NalTexts, kTypes> all{};
  for (std::size_t t = 0; t < kTypes; ++t) all[t] = texts_of(static_cast<std::uint8_t>(t));
  return all;
}();

}  // namespace nal_tables

// Built once, at compile time, for all 64 types, so no unit formats its texts anew.
constexpr const NalTexts& nal_texts(std::uint8_t nal_type) { return nal_tables::kTexts[nal_type & 0x3F]; }

}  // namespace korvane::media::h265
