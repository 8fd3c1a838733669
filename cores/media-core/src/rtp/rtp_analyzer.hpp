#pragma once
// Per-SSRC analysis of the RTP packets of one probe run or capture replay. Each packet is
// bound to the track set up on its channel and counted into its SSRC's statistics.
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "codecs/media_track.hpp"
#include "common/clock.hpp"
#include "common/result.hpp"
#include "rtp/rtp_header.hpp"
#include "rtp/rtp_packet_summary.hpp"
#include "rtp/rtp_stream.hpp"

namespace korvane::media {

// The clock rate of a stream whose track names none (or names 0).
inline constexpr std::uint32_t kDefaultClockRate = 90000;

class RtpAnalyzer {
 public:
  explicit RtpAnalyzer(clock::Clock clock = {}) : clock_(std::move(clock)) {}

  // Replaces the channel-to-track table; a later pair for the same channel wins. Streams
  // already created keep their track id and clock rate.
  void set_tracks(std::vector<std::pair<MediaTrack, std::uint8_t>> tracks);

  // `time_ms` drives jitter and bitrate; `captured_at` is only copied into the texts.
  Result<RtpPacketSummary> analyze_packet(std::string packet_id, std::uint8_t channel, ByteView packet,
                                          std::int64_t time_ms, std::string captured_at);
  // As analyze_packet, stamped with the current UTC time.
  Result<RtpPacketSummary> analyze_packet_now(std::string packet_id, std::uint8_t channel, ByteView packet);

  // In no particular order.
  std::vector<RtpStreamStats> stream_stats() const;

  // The payload, or none when the bytes are not a valid RTP packet.
  static std::optional<ByteView> payload_of(ByteView packet);

  std::optional<std::string> channel_codec(std::uint8_t channel) const;
  std::optional<std::string> channel_media(std::uint8_t channel) const;

 private:
  const MediaTrack* track_on(std::uint8_t channel) const;
  void append_stream_stats(std::vector<RtpStreamStats>& out) const;

  clock::Clock clock_;
  std::unordered_map<std::uint32_t, RtpStream> streams_;
  std::unordered_map<std::uint8_t, MediaTrack> channel_tracks_;
  std::unordered_map<std::uint8_t, std::uint32_t> channel_ssrcs_;
};

}  // namespace korvane::media
