#pragma once
#include <cstdint>
#include <string_view>

namespace korvane::media::h265 {

// The kind name of an H.265 nal_unit_type (six bits).
std::string_view nal_kind_name(std::uint8_t nal_type);

}  // namespace korvane::media::h265
