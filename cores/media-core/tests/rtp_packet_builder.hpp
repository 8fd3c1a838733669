#pragma once
// Builds RTP packets for the media-core tests.
#include <cstdint>
#include <vector>

namespace korvane::media::testing {

using Bytes = std::vector<std::uint8_t>;

struct RtpFields {
  std::uint16_t sequence = 0;
  std::uint32_t timestamp = 0;
  std::uint32_t ssrc = 0x11223344;
  std::uint8_t payload_type = 96;
  bool marker = false;
};

inline Bytes rtp_packet(const RtpFields& f, const Bytes& payload = {0x41, 0x9A}) {
  Bytes p = {0x80, static_cast<std::uint8_t>((f.marker ? 0x80 : 0) | f.payload_type),
             static_cast<std::uint8_t>(f.sequence >> 8), static_cast<std::uint8_t>(f.sequence),
             static_cast<std::uint8_t>(f.timestamp >> 24), static_cast<std::uint8_t>(f.timestamp >> 16),
             static_cast<std::uint8_t>(f.timestamp >> 8), static_cast<std::uint8_t>(f.timestamp),
             static_cast<std::uint8_t>(f.ssrc >> 24), static_cast<std::uint8_t>(f.ssrc >> 16),
             static_cast<std::uint8_t>(f.ssrc >> 8), static_cast<std::uint8_t>(f.ssrc)};
  p.insert(p.end(), payload.begin(), payload.end());
  return p;
}

}  // namespace korvane::media::testing
