#pragma once
// The published statistics of one SSRC stream.
#include <cstdint>
#include <optional>
#include <string>

#include "rtp/capture_time.hpp"

namespace korvane::media {

struct RtpStreamStats {
  std::string stream_id;  // "ssrc-" and eight lower-case hexadecimal digits
  std::optional<std::string> track_id;
  CaptureTime first_seen_at;
  CaptureTime last_seen_at;
  std::optional<std::uint32_t> ssrc;
  std::uint64_t packet_count = 0;
  std::uint64_t lost_packets = 0;
  std::uint64_t duplicated_packets = 0;
  std::uint64_t reordered_packets = 0;
  double jitter_ms = 0.0;
  double bitrate_bps = 0.0;
  std::optional<std::uint8_t> payload_type;

  bool operator==(const RtpStreamStats&) const = default;
};

}  // namespace korvane::media
