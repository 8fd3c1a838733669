#include "rtp/rtp_stream.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>


namespace korvane::media {
namespace {

// A forward step at least this large is not loss but a packet from far behind.
constexpr std::uint16_t kReorderGap = 30000;
// Packets at most this far behind the in-order position are ordinary late arrivals and
// never count towards a restart (RFC 3550 A.1 MAX_MISORDER).
constexpr std::uint16_t kMaxMisorder = 100;
constexpr double kJitterGain = 1.0 / 16.0;
// A timestamp this far behind the previous one (in seconds of the stream's clock) is no
// reordered frame but a new timeline, such as a sender restart.
constexpr std::int64_t kFrameReorderSpanSeconds = 2;

std::string stream_id_of(std::uint32_t ssrc) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "ssrc-%08x", static_cast<unsigned>(ssrc));
  return buf;
}

}  // namespace

RtpStream::RtpStream(RtpStreamStart start)
    : first_ms_(start.time_ms), last_ms_(start.time_ms), clock_rate_(start.clock_rate) {
  stats_.stream_id = stream_id_of(start.ssrc);
  stats_.track_id = std::move(start.track_id);
  stats_.first_seen_at = start.captured_at;
  stats_.last_seen_at = std::move(start.captured_at);
  stats_.ssrc = start.ssrc;
  stats_.payload_type = start.payload_type;
}

std::optional<RtpWarning> RtpStream::count_packet(const RtpPacketTiming& packet, CaptureTime captured_at) {
  stats_.packet_count += 1;
  payload_bytes_ += packet.payload_size;
  stats_.last_seen_at = captured_at;
  last_ms_ = std::max(last_ms_, packet.time_ms);

  std::optional<RtpWarning> warning;
  if (window_.contains(packet.sequence)) {
    stats_.duplicated_packets += 1;
    warning = RtpWarning{RtpWarning::Kind::Duplicate, packet.sequence};
  } else {
    warning = track_sequence(packet.sequence);
    window_.add(packet.sequence);
  }

  update_jitter(packet.rtp_timestamp, packet.time_ms);
  const double duration_ms = static_cast<double>(std::max<std::int64_t>(last_ms_ - first_ms_, 1));
  stats_.bitrate_bps = static_cast<double>(payload_bytes_) * 8.0 * 1000.0 / duration_ms;
  return warning;
}

std::optional<RtpWarning> RtpStream::track_sequence(std::uint16_t sequence) {
  if (!last_in_order_) {
    last_in_order_ = sequence;
    start_run(sequence, 1);
    return std::nullopt;
  }
  const std::uint16_t last = *last_in_order_;
  const auto expected = static_cast<std::uint16_t>(last + 1);
  const auto gap = static_cast<std::uint16_t>(sequence - expected);
  if (std::exchange(after_capture_gap_, false) && gap != 0 && gap < kReorderGap) {
    last_in_order_ = sequence;
    lost_before_run_ = stats_.lost_packets;
    start_run(sequence, 1);
    return std::nullopt;
  }
  if (gap == 0) {
    last_in_order_ = sequence;
    run_max_ += 1;
    run_received_ += 1;
    publish_loss();
    return std::nullopt;
  }
  if (gap < kReorderGap) {
    last_in_order_ = sequence;
    run_max_ += std::int64_t{gap} + 1;
    run_received_ += 1;
    publish_loss();
    return RtpWarning{RtpWarning::Kind::SequenceGap, expected, sequence, gap};
  }

  // Far from the run in either direction. One such packet is taken as a straggler, but two
  // in a row mean the sender started a new run (a camera restart keeping its SSRC): without
  // this every later packet would count as reordered and loss would never be seen again.
  const auto behind = static_cast<std::uint16_t>(last - sequence);
  const bool far_jump = behind > kMaxMisorder;
  if (far_jump && resync_candidate_ == sequence) {
    resync_candidate_.reset();
    last_in_order_ = sequence;
    // The packet that announced the new run and this one are its first two.
    lost_before_run_ = stats_.lost_packets;
    start_run(std::int64_t{sequence} - 1, 2);
    return RtpWarning{RtpWarning::Kind::Resynchronised, sequence, last};
  }
  if (far_jump) {
    resync_candidate_ = static_cast<std::uint16_t>(sequence + 1);
  } else {
    // A late packet of this run: it was received after all, and may come from before its start.
    run_received_ += 1;
    run_base_ = std::min(run_base_, run_max_ - std::int64_t{behind});
    publish_loss();
  }
  stats_.reordered_packets += 1;
  return RtpWarning{RtpWarning::Kind::Reordered, sequence, last};
}

void RtpStream::start_run(std::int64_t base, std::int64_t received) {
  run_base_ = base;
  run_max_ = base + received - 1;
  run_received_ = received;
  publish_loss();
}

void RtpStream::publish_loss() {
  const std::int64_t expected = run_max_ - run_base_ + 1;
  const std::int64_t run_lost = std::max<std::int64_t>(expected - run_received_, 0);
  stats_.lost_packets = lost_before_run_ + static_cast<std::uint64_t>(run_lost);
}

void RtpStream::update_jitter(std::uint32_t rtp_timestamp, std::int64_t time_ms) {
  const double arrival = static_cast<double>(time_ms) / 1000.0 * clock_rate_;
  if (previous_arrival_ && previous_timestamp_) {
    const auto step = static_cast<std::int32_t>(rtp_timestamp - *previous_timestamp_);
    const bool frame_reordered = step < 0 && -std::int64_t{step} <= kFrameReorderSpanSeconds * clock_rate_;
    if (frame_reordered) return;
    if (step >= 0) {
      const double D = std::fabs((arrival - *previous_arrival_) - static_cast<double>(step));
      jitter_ += (D - jitter_) * kJitterGain;
      stats_.jitter_ms = jitter_ / clock_rate_ * 1000.0;
    }
  }
  previous_arrival_ = arrival;
  previous_timestamp_ = rtp_timestamp;
}

}  // namespace korvane::media
