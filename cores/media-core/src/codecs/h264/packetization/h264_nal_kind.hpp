#pragma once
// The names and unit texts of H.264 NAL unit types. The texts are built at compile time:
// constant tables without destructors (see common/static_text.hpp).
#include <array>
#include <cstdint>
#include <string_view>

#include "common/static_text.hpp"

namespace korvane::media::h264 {

// The kind name of an H.264 nal_unit_type (the low five bits of the NAL header).
constexpr std::string_view nal_kind_name(std::uint8_t nal_type) {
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

namespace nal_tables {

inline constexpr std::size_t kTypes = 32;

inline constexpr auto kStapALabels = [] {
  std::array<common::StaticText<24>, kTypes> all{};
  for (std::size_t t = 0; t < kTypes; ++t) all[t] += "stap-a-", all[t] += nal_kind_name(static_cast<std::uint8_t>(t));
  return all;
}();

inline constexpr auto kMessages = [] {
  std::array<common::StaticText<40>, kTypes> all{};
  for (std::size_t t = 0; t < kTypes; ++t) {
    all[t] += "H264 NALU type ";
    all[t].append_decimal(static_cast<unsigned>(t));
    all[t] += " (";
    all[t] += nal_kind_name(static_cast<std::uint8_t>(t));
    all[t] += ")";
  }
  return all;
}();

inline constexpr auto kUnsupportedLabels = [] {
  std::array<common::StaticText<16>, kTypes> all{};
  for (std::size_t t = 0; t < kTypes; ++t) all[t] += "unsupported-", all[t].append_decimal(static_cast<unsigned>(t));
  return all;
}();

}  // namespace nal_tables

// "stap-a-" and the kind name: the label of a unit found inside a STAP-A.
constexpr std::string_view stap_a_label(std::uint8_t nal_type) {
  return nal_tables::kStapALabels[nal_type & 0x1F];
}

// "unsupported-{}" with an RTP packetization type (the low five bits of the payload's first byte).
constexpr std::string_view unsupported_label(std::uint8_t packet_type) {
  return nal_tables::kUnsupportedLabels[packet_type & 0x1F];
}

// "H264 NALU type {} ({})" with the type and its kind name.
constexpr std::string_view nal_message(std::uint8_t nal_type) { return nal_tables::kMessages[nal_type & 0x1F]; }

}  // namespace korvane::media::h264
