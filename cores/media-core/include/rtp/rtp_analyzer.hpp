#pragma once
// Per-SSRC analysis of the RTP packets of one probe run or capture replay. Each packet is
// bound to the track set up on its channel and counted into its SSRC's statistics.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "codecs/media_track.hpp"
#include "common/clock.hpp"
#include "common/result.hpp"
#include "rtp/capture_time.hpp"
#include "rtp/rtp_header.hpp"
#include "rtp/rtp_packet_summary.hpp"
#include "rtp/rtp_stream.hpp"

namespace korvane::media {

// The clock rate of a stream whose track names none (or names 0).
inline constexpr std::uint32_t kDefaultClockRate = 90000;

// The most SSRC streams one analyzer tracks. A camera session has a handful; a capture full of
// random SSRCs (noise, an attack, a misrouted port) would otherwise grow memory without bound,
// and every packet's summary carries every tracked stream's statistics. Packets of a further
// SSRC are still summarised, with a warning, but not tracked.
inline constexpr std::size_t kMaxTrackedStreams = 64;

class RtpAnalyzer {
 public:
  explicit RtpAnalyzer(common::Clock clock = {}) : clock_(std::move(clock)) {}

  // Replaces the channel-to-track table; a later pair for the same channel wins. Streams
  // already created keep their track id and clock rate.
  void set_tracks(std::vector<std::pair<MediaTrack, std::uint8_t>> tracks);

  // `time_ms` drives jitter and bitrate; `captured_at` is only carried into the summary and the
  // statistics. The summary views `packet_id`, so it lives as long as the caller's text.
  Result<RtpPacketSummary> analyze_packet(std::string_view packet_id, std::uint8_t channel, ByteView packet,
                                          std::int64_t time_ms, CaptureTime captured_at);
  // As analyze_packet, stamped with the current UTC time.
  Result<RtpPacketSummary> analyze_packet_now(std::string_view packet_id, std::uint8_t channel, ByteView packet);

  // The statistics of every stream, in no particular order. The list is the analyzer's own,
  // updated in place by each packet, so reading it per packet costs no copy.
  const std::vector<RtpStreamStats>& stream_stats() const { return published_; }

  // The capture did not store some packets of every stream here (RtpStream::pass_capture_gap).
  void pass_capture_gap();

  // The valid packets not tracked because kMaxTrackedStreams other SSRCs were tracked already.
  std::uint64_t untracked_packets() const { return untracked_packets_; }

  // The payload, or none when the bytes are not a valid RTP packet.
  static std::optional<ByteView> payload_of(ByteView packet);

  std::optional<std::string> channel_codec(std::uint8_t channel) const;
  std::optional<std::string> channel_media(std::uint8_t channel) const;
  // Without copying texts, for callers that ask for every packet: the track set up on the
  // channel (null for none), whether its codec names H.265 ("h265" or "hevc", any case), and
  // whether it carries video (true for a channel without a track or with media "video", any case).
  const MediaTrack* channel_track(std::uint8_t channel) const { return track_on(channel); }
  bool channel_is_h265(std::uint8_t channel) const { return channel_kinds_[channel].h265; }
  bool channel_is_video(std::uint8_t channel) const { return channel_kinds_[channel].video; }

 private:
  const MediaTrack* track_on(std::uint8_t channel) const;
  struct TrackedStream {
    RtpStream stream;
    std::size_t published = 0;  // its entry in published_
  };

  // The stream of the packet's SSRC, created if there is room; null when the table is full.
  TrackedStream* stream_for(const RtpPacketSummary& packet, const MediaTrack* track, std::int64_t time_ms);
  // Lays the published list out anew, in the order of the stream table, after a stream was added.
  void republish();

  common::Clock clock_;
  std::unordered_map<std::uint32_t, TrackedStream> streams_;
  // The statistics of every stream in the order of `streams_`.
  std::vector<RtpStreamStats> published_;
  std::uint64_t untracked_packets_ = 0;
  // Channels index a table rather than a map: every packet looks its channel up.
  std::vector<MediaTrack> tracks_;
  std::array<std::uint16_t, 256> track_slot_{};  // 1 + index in tracks_, or 0 for none
  // Worked out from the track table once, not from its texts for every packet.
  struct ChannelKind {
    bool h265 = false;
    bool video = true;
  };
  std::array<ChannelKind, 256> channel_kinds_{};
  std::array<std::optional<std::uint32_t>, 256> channel_ssrcs_{};
};

}  // namespace korvane::media
