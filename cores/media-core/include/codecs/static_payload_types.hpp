#pragma once
// The payload types RFC 3551 assigns statically (0 to 95): what a packet says about itself
// when no SDP describes its stream.
#include <cstdint>
#include <optional>

namespace korvane::media {

enum class StaticMedia : std::uint8_t { Audio, Video };

struct StaticPayloadType {
  StaticMedia media = StaticMedia::Audio;
  std::uint32_t clock_rate = 0;
};

// The assignment of RFC 3551 tables 4 and 5, or none for an unassigned or dynamic type.
std::optional<StaticPayloadType> static_payload_type(std::uint8_t payload_type);

// Dynamic types (96 to 127) are the only ones H.264 and H.265 are ever sent with.
constexpr bool is_dynamic_payload_type(std::uint8_t payload_type) { return payload_type >= 96 && payload_type <= 127; }

}  // namespace korvane::media
