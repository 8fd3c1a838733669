#pragma once
#include <cstdint>
#include <string_view>

namespace korvane::media::h264 {

// The kind name of an H.264 nal_unit_type (the low five bits of the NAL header).
std::string_view nal_kind_name(std::uint8_t nal_type);

}  // namespace korvane::media::h264
