#include "rtp/rtp_analyzer.hpp"

#include "codecs/codec_names.hpp"

namespace korvane::media {

void RtpAnalyzer::set_tracks(std::vector<std::pair<MediaTrack, std::uint8_t>> tracks) {
  std::vector<MediaTrack> table;
  std::array<std::uint16_t, 256> slots{};
  for (auto& [track, channel] : tracks) {
    if (slots[channel] != 0) {
      table[slots[channel] - 1] = std::move(track);
    } else {
      table.push_back(std::move(track));
      slots[channel] = static_cast<std::uint16_t>(table.size());
    }
  }
  tracks_ = std::move(table);
  track_slot_ = slots;
}

const MediaTrack* RtpAnalyzer::track_on(std::uint8_t channel) const {
  const std::uint16_t slot = track_slot_[channel];
  return slot == 0 ? nullptr : &tracks_[slot - 1];
}

Result<RtpPacketSummary> RtpAnalyzer::analyze_packet(std::string packet_id, std::uint8_t channel,
                                                     ByteView packet, std::int64_t time_ms,
                                                     std::string captured_at) {
  auto header = read_rtp_header(packet);
  if (!header.ok()) return header.error();

  // Filled in place: the summary is large, and moving it out costs as much as filling it.
  Result<RtpPacketSummary> result = RtpPacketSummary{};
  RtpPacketSummary& summary = *result;
  summary.ssrc = header->ssrc;
  summary.payload_type = header->payload_type;
  summary.marker = header->marker;
  summary.sequence = header->sequence;
  summary.rtp_timestamp = header->timestamp;
  summary.payload_size = header->payload.size();
  summary.channel = channel;

  const MediaTrack* track = track_on(channel);

  std::optional<std::uint32_t>& known_ssrc = channel_ssrcs_[channel];
  if (known_ssrc && *known_ssrc != summary.ssrc) {
    summary.warning = "SSRC changed on RTP channel " + std::to_string(channel) + ": " + ssrc_hex(*known_ssrc) +
                      " -> " + ssrc_hex(summary.ssrc);
  }
  known_ssrc = summary.ssrc;

  if (track && track->payload_type && *track->payload_type != summary.payload_type) {
    summary.warning = "payload type " + std::to_string(summary.payload_type) + " does not match SDP payload type " +
                      std::to_string(*track->payload_type);
  }

  auto stream = streams_.find(summary.ssrc);
  if (stream == streams_.end()) {
    // A clock rate of 0 would make the jitter a division by zero; such a track names no
    // usable rate, so the default applies.
    const bool usable_rate = track && track->clock_rate && *track->clock_rate != 0;
    RtpStreamStart start{summary.ssrc,
                         track ? std::optional<std::string>(track->id) : std::nullopt,
                         summary.payload_type,
                         captured_at,
                         time_ms,
                         usable_rate ? *track->clock_rate : kDefaultClockRate};
    stream = streams_.emplace(summary.ssrc, RtpStream(std::move(start))).first;
  }

  const RtpPacketTiming timing{summary.sequence, summary.rtp_timestamp, summary.payload_size, time_ms};
  if (auto sequence_warning = stream->second.count_packet(timing, captured_at)) {
    summary.warning = std::move(sequence_warning);
  }

  summary.id = std::move(packet_id);
  summary.captured_at = std::move(captured_at);
  if (track) summary.track_id = track->id;
  summary.events.reserve(1);
  auto& streams = summary.events.emplace_back().value.emplace<MediaEvent::StreamStats>().streams;
  append_stream_stats(streams);
  return result;
}

Result<RtpPacketSummary> RtpAnalyzer::analyze_packet_now(std::string packet_id, std::uint8_t channel,
                                                         ByteView packet) {
  const auto now = clock_.now();
  return analyze_packet(std::move(packet_id), channel, packet, clock::unix_millis(now), capture_text(now));
}

const std::string& RtpAnalyzer::capture_text(clock::TimePoint now) {
  // The text names the millisecond, truncated towards the past, so one text serves the whole of it.
  const auto millis = std::chrono::floor<std::chrono::milliseconds>(now);
  if (capture_text_millis_ != millis) {
    capture_text_ = clock::rfc3339_millis(now);
    capture_text_millis_ = millis;
  }
  return capture_text_;
}

std::vector<RtpStreamStats> RtpAnalyzer::stream_stats() const {
  std::vector<RtpStreamStats> all;
  append_stream_stats(all);
  return all;
}

void RtpAnalyzer::append_stream_stats(std::vector<RtpStreamStats>& out) const {
  out.reserve(out.size() + streams_.size());
  for (const auto& [ssrc, stream] : streams_) out.push_back(stream.stats());
}

std::optional<ByteView> RtpAnalyzer::payload_of(ByteView packet) {
  auto header = read_rtp_header(packet);
  if (!header.ok()) return std::nullopt;
  return header->payload;
}

std::optional<std::string> RtpAnalyzer::channel_codec(std::uint8_t channel) const {
  const MediaTrack* track = track_on(channel);
  return track ? std::optional<std::string>(track->codec) : std::nullopt;
}

std::optional<std::string> RtpAnalyzer::channel_media(std::uint8_t channel) const {
  const MediaTrack* track = track_on(channel);
  return track ? std::optional<std::string>(track->media) : std::nullopt;
}

}  // namespace korvane::media

