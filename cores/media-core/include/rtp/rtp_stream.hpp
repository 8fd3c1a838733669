#pragma once
// The analysis state of one SSRC stream: sequence tracking (loss, duplicates, reordering,
// restarts), interarrival jitter in the manner of RFC 3550 and the average bitrate.
//
// Loss is RFC 3550's: packets expected from the sequence range of the run less the distinct
// packets received, so a late packet that fills a gap is not lost; reordering is counted on
// its own. Jitter leaves out packets whose timestamp steps back a little: an encoder sends
// frames in decode order with presentation timestamps (B-frames), which is no network timing.
#include <cstdint>
#include <optional>
#include <string>

#include "rtp/capture_time.hpp"
#include "rtp/rtp_stream_stats.hpp"
#include "rtp/rtp_warning.hpp"
#include "rtp/sequence_window.hpp"

namespace korvane::media {

struct RtpStreamStart {
  std::uint32_t ssrc = 0;
  std::optional<std::string> track_id;
  std::uint8_t payload_type = 0;
  CaptureTime captured_at;
  std::int64_t time_ms = 0;
  std::uint32_t clock_rate = 0;
};

struct RtpPacketTiming {
  std::uint16_t sequence = 0;
  std::uint32_t rtp_timestamp = 0;
  std::uint64_t payload_size = 0;
  std::int64_t time_ms = 0;
};

class RtpStream {
 public:
  explicit RtpStream(RtpStreamStart start);

  // Counts one packet; returns the duplicate, gap, reorder or restart warning, if any.
  std::optional<RtpWarning> count_packet(const RtpPacketTiming& packet, CaptureTime captured_at);

  const RtpStreamStats& stats() const { return stats_; }
  std::uint32_t clock_rate() const { return clock_rate_; }
  // Packets may have been sent here that the capture did not store (cut by its snapshot
  // length): the next packet's forward gap starts a new run instead of counting as loss.
  void pass_capture_gap() { after_capture_gap_ = true; }

 private:
  std::optional<RtpWarning> track_sequence(std::uint16_t sequence);
  void start_run(std::int64_t base, std::int64_t received);
  void publish_loss();
  void update_jitter(std::uint32_t rtp_timestamp, std::int64_t time_ms);

  RtpStreamStats stats_;
  SequenceWindow window_;
  std::optional<std::uint16_t> last_in_order_;
  // The number that, arriving next, confirms a far jump as a new run (RFC 3550 A.1 bad_seq).
  std::optional<std::uint16_t> resync_candidate_;
  // The current run as extended sequence numbers, and its distinct packets.
  std::int64_t run_base_ = 0;
  std::int64_t run_max_ = 0;
  std::int64_t run_received_ = 0;
  // What earlier runs (before a resynchronisation) lost.
  std::uint64_t lost_before_run_ = 0;
  bool after_capture_gap_ = false;
  std::optional<double> previous_arrival_;
  std::optional<std::uint32_t> previous_timestamp_;
  double jitter_ = 0.0;
  std::uint64_t payload_bytes_ = 0;
  std::int64_t first_ms_ = 0;
  std::int64_t last_ms_ = 0;
  std::uint32_t clock_rate_ = 0;
};

}  // namespace korvane::media
