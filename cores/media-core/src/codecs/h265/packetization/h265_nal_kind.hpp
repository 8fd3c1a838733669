#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace korvane::media::h265 {

// The kind name of an H.265 nal_unit_type (six bits).
std::string_view nal_kind_name(std::uint8_t nal_type);

// The labels and messages of the units of one NAL type.
struct NalTexts {
  // "H265 NALU type {} ({}) temporal_id_plus1={}", by temporal_id_plus1 (three bits).
  std::array<std::string, 8> single_message;
  std::string aggregated_label;    // "ap-{kind}"
  std::string aggregated_message;  // "H265 AP contains NALU type {} ({})"
  std::string fu_start_label;      // "fu-start-{kind}"
  std::string fu_start_message;    // "H265 fragmented NALU start type {}"
  std::string fu_end_label;        // "fu-end-{kind}"
  std::string fu_end_message;      // "H265 fragmented NALU end type {}"
};

// Built once for all 64 types, so no unit formats its texts anew.
const NalTexts& nal_texts(std::uint8_t nal_type);

}  // namespace korvane::media::h265
