#pragma once
// One row of the RTCP table: the header of the first RTCP packet in a datagram or
// interleaved frame (RFC 3550, 6.4). Malformed input becomes a warning, never an error.
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "common/clock.hpp"

namespace korvane::media {

struct RtcpSummary {
  std::string id;
  std::string captured_at;
  std::string packet_type_name;
  std::optional<std::string> warning;
  std::optional<std::uint32_t> ssrc;
  std::uint16_t length_words = 0;  // as sent: length in 32-bit words minus one
  std::uint8_t channel = 0;
  std::uint8_t packet_type = 0;

  bool operator==(const RtcpSummary&) const = default;
};

namespace rtcp {

// "Sender Report", "Receiver Report", ... or "Unknown".
std::string packet_type_name(std::uint8_t packet_type);

RtcpSummary summarize_packet(std::string id, std::uint8_t channel,
                             std::span<const std::uint8_t> frame,
                             const common::Clock& clock = common::Clock{});

}  // namespace rtcp
}  // namespace korvane::media
