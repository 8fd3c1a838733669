#pragma once
// Builds RTP packets for the media-core tests.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <deque>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "rtp/capture_time.hpp"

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
  const std::uint8_t header[12] = {0x80, static_cast<std::uint8_t>((f.marker ? 0x80 : 0) | f.payload_type),
                                   static_cast<std::uint8_t>(f.sequence >> 8), static_cast<std::uint8_t>(f.sequence),
                                   static_cast<std::uint8_t>(f.timestamp >> 24), static_cast<std::uint8_t>(f.timestamp >> 16),
                                   static_cast<std::uint8_t>(f.timestamp >> 8), static_cast<std::uint8_t>(f.timestamp),
                                   static_cast<std::uint8_t>(f.ssrc >> 24), static_cast<std::uint8_t>(f.ssrc >> 16),
                                   static_cast<std::uint8_t>(f.ssrc >> 8), static_cast<std::uint8_t>(f.ssrc)};
  // Built into a vector of its final size: GCC 12 warns falsely about inserting into a 12-byte one.
  Bytes p(sizeof header + payload.size());
  std::copy(std::begin(header), std::end(header), p.begin());
  std::copy(payload.begin(), payload.end(), p.begin() + sizeof header);
  return p;
}

// A wall-clock capture time from milliseconds since the Unix epoch.
inline CaptureTime wall_time(std::int64_t unix_ms) {
  return CaptureTime::wall_clock(common::TimePoint(std::chrono::milliseconds(unix_ms)));
}

// 2024-05-01T12:00:07.250Z.
inline CaptureTime captured_0725() { return wall_time(1'714'564'807'250); }

// A packet id that lives to the end of the test program: summaries and units view their ids.
inline std::string_view kept_id(std::string id) {
  static std::deque<std::string> ids;
  return ids.emplace_back(std::move(id));
}

}  // namespace korvane::media::testing
