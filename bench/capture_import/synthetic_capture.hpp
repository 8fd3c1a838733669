#pragma once
// Writes a pcap of one RTSP session whose H.264 RTP either travels interleaved on the TCP
// control connection or over UDP to the ports the SETUP answer names: DESCRIBE, SETUP, PLAY,
// then FU-A fragments at a fixed bitrate, a keyframe every 30 frames at 30 frames/s, and a
// sender report every second.
#include <cstdint>
#include <string>

namespace korvane::bench {

enum class MediaTransport { Interleaved, Udp };

struct CaptureShape {
  MediaTransport transport = MediaTransport::Interleaved;
  double megabits_per_second = 20.0;
  // Bytes of H.264 carried by one RTP packet.
  std::size_t fragment_bytes = 1400;
};

struct SyntheticCapture {
  std::uint64_t bytes = 0;
  std::uint64_t rtp_packets = 0;
  double seconds = 0;
};

SyntheticCapture write_synthetic_capture(const std::string& path, std::uint64_t target_bytes, const CaptureShape& shape);

}  // namespace korvane::bench
