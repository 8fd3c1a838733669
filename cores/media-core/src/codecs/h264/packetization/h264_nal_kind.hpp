#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace korvane::media::h264 {

// The kind name of an H.264 nal_unit_type (the low five bits of the NAL header).
std::string_view nal_kind_name(std::uint8_t nal_type);

// "stap-a-" and the kind name: the label of a unit found inside a STAP-A.
const std::string& stap_a_label(std::uint8_t nal_type);

// "H264 NALU type {} ({})" with the type and its kind name.
const std::string& nal_message(std::uint8_t nal_type);

}  // namespace korvane::media::h264
