#include "rtp/rtp_analyzer.hpp"

#include "codecs/codec_names.hpp"

namespace korvane::media {

void RtpAnalyzer::set_tracks(std::vector<std::pair<MediaTrack, std::uint8_t>> tracks) {
  std::unordered_map<std::uint8_t, MediaTrack> table;
  for (auto& [track, channel] : tracks) table.insert_or_assign(channel, std::move(track));
  channel_tracks_ = std::move(table);
}

const MediaTrack* RtpAnalyzer::track_on(std::uint8_t channel) const {
  const auto it = channel_tracks_.find(channel);
  return it == channel_tracks_.end() ? nullptr : &it->second;
}

Result<RtpPacketSummary> RtpAnalyzer::analyze_packet(std::string packet_id, std::uint8_t channel,
                                                     ByteView packet, std::int64_t time_ms,
                                                     std::string captured_at) {
  auto header = read_rtp_header(packet);
  if (!header.ok()) return header.error();

  RtpPacketSummary summary;
  summary.ssrc = header->ssrc;
  summary.payload_type = header->payload_type;
  summary.marker = header->marker;
  summary.sequence = header->sequence;
  summary.rtp_timestamp = header->timestamp;
  summary.payload_size = header->payload.size();
  summary.channel = channel;

  const MediaTrack* track = track_on(channel);

  auto [known, inserted] = channel_ssrcs_.try_emplace(channel, summary.ssrc);
  if (!inserted && known->second != summary.ssrc) {
    summary.warning = "SSRC changed on RTP channel " + std::to_string(channel) + ": " + ssrc_hex(known->second) +
                      " -> " + ssrc_hex(summary.ssrc);
    known->second = summary.ssrc;
  }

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
  auto& streams = std::get<MediaEvent::StreamStats>(summary.events.emplace_back().value).streams;
  append_stream_stats(streams);
  return summary;
}

Result<RtpPacketSummary> RtpAnalyzer::analyze_packet_now(std::string packet_id, std::uint8_t channel,
                                                         ByteView packet) {
  const auto now = clock_.now();
  return analyze_packet(std::move(packet_id), channel, packet, clock::unix_millis(now),
                        clock::rfc3339_millis(now));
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

