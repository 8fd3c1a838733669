#pragma once
// Writes a pcap of one RTSP session over TCP with its H.264 RTP interleaved on the control
// connection: DESCRIBE, SETUP (interleaved=0-1), PLAY, then FU-A fragments at a fixed bitrate,
// a keyframe every 30 frames at 30 frames/s, and a sender report every second.
#include <cstdint>
#include <string>

namespace korvane::bench {

struct SyntheticCapture {
  std::uint64_t bytes = 0;
  std::uint64_t rtp_packets = 0;
  double seconds = 0;
};

SyntheticCapture write_synthetic_capture(const std::string& path, std::uint64_t target_bytes, double megabits_per_second);

}  // namespace korvane::bench
