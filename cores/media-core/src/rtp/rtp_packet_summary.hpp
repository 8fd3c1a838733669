#pragma once
// The analysis of one valid RTP packet.
#include <cstdint>
#include <optional>
#include <string>

#include "codecs/media_event.hpp"

namespace korvane::media {

struct RtpPacketSummary {
  std::string id;
  std::string captured_at;
  std::optional<std::string> track_id;
  std::optional<std::string> warning;
  std::uint64_t payload_size = 0;
  std::uint32_t ssrc = 0;
  std::uint32_t rtp_timestamp = 0;
  std::uint16_t sequence = 0;
  bool marker = false;
  std::uint8_t channel = 0;
  std::uint8_t payload_type = 0;
  MediaEvents events;  // exactly one stream-statistics event
};

}  // namespace korvane::media
