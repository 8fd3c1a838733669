#include "rtp/rtp_analyzer.hpp"

#include <algorithm>

#include "codecs/assign_if_changed.hpp"
#include "codecs/codec_names.hpp"
#include "codecs/static_payload_types.hpp"
#include "common/ascii.hpp"

namespace korvane::media {
namespace {

// As `kept = stats`, but the texts, which change seldom, are written only when they differ.
void assign_stats(RtpStreamStats& kept, const RtpStreamStats& stats) {
  assign_if_changed(kept.stream_id, stats.stream_id);
  assign_if_changed(kept.track_id, stats.track_id);
  assign_if_changed(kept.first_seen_at, stats.first_seen_at);
  assign_if_changed(kept.last_seen_at, stats.last_seen_at);
  kept.ssrc = stats.ssrc;
  kept.packet_count = stats.packet_count;
  kept.lost_packets = stats.lost_packets;
  kept.duplicated_packets = stats.duplicated_packets;
  kept.reordered_packets = stats.reordered_packets;
  kept.jitter_ms = stats.jitter_ms;
  kept.bitrate_bps = stats.bitrate_bps;
  kept.payload_type = stats.payload_type;
}

}  // namespace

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
  for (std::size_t channel = 0; channel < channel_kinds_.size(); ++channel) {
    const MediaTrack* track = track_on(static_cast<std::uint8_t>(channel));
    channel_kinds_[channel] = track ? ChannelKind{is_h265_codec(track->codec), text::ascii_iequals(track->media, "video")}
                                    : ChannelKind{};
  }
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
  result->id = std::move(packet_id);
  result->captured_at = std::move(captured_at);
  fill_summary(*result, *header, channel, time_ms);
  return result;
}

Result<RtpPacketSummary> RtpAnalyzer::analyze_packet_now(std::string packet_id, std::uint8_t channel,
                                                         ByteView packet) {
  const auto now = clock_.now();
  return analyze_packet(std::move(packet_id), channel, packet, clock::unix_millis(now), capture_text(now));
}

Result<void> RtpAnalyzer::analyze_packet_into(RtpPacketSummary& out, std::string_view packet_id,
                                              std::uint8_t channel, ByteView packet, std::int64_t time_ms,
                                              std::string_view captured_at) {
  auto header = read_rtp_header(packet);
  if (!header.ok()) return header.error();
  out.id.assign(packet_id);
  assign_if_changed(out.captured_at, captured_at);
  fill_summary(out, *header, channel, time_ms);
  return {};
}

Result<void> RtpAnalyzer::analyze_packet_now_into(RtpPacketSummary& out, std::string_view packet_id,
                                                  std::uint8_t channel, ByteView packet) {
  const auto now = clock_.now();
  return analyze_packet_into(out, packet_id, channel, packet, clock::unix_millis(now), capture_text(now));
}

void RtpAnalyzer::fill_summary(RtpPacketSummary& out, const RtpHeader& header, std::uint8_t channel,
                               std::int64_t time_ms) {
  out.ssrc = header.ssrc;
  out.payload_type = header.payload_type;
  out.marker = header.marker;
  out.sequence = header.sequence;
  out.rtp_timestamp = header.timestamp;
  out.payload_size = header.payload.size();
  out.channel = channel;
  out.warning.reset();

  const MediaTrack* track = track_on(channel);

  std::optional<std::uint32_t>& known_ssrc = channel_ssrcs_[channel];
  if (known_ssrc && *known_ssrc != out.ssrc) {
    out.warning = "SSRC changed on RTP channel " + std::to_string(channel) + ": " + ssrc_hex(*known_ssrc) + " -> " +
                  ssrc_hex(out.ssrc);
  }
  known_ssrc = out.ssrc;

  if (track && track->payload_type && *track->payload_type != out.payload_type) {
    out.warning = "payload type " + std::to_string(out.payload_type) + " does not match SDP payload type " +
                  std::to_string(*track->payload_type);
  }

  if (RtpStream* stream = stream_for(out, track, time_ms)) {
    const RtpPacketTiming timing{out.sequence, out.rtp_timestamp, out.payload_size, time_ms};
    if (auto sequence_warning = stream->count_packet(timing, out.captured_at)) {
      out.warning = std::move(sequence_warning);
    }
  } else {
    untracked_packets_ += 1;
    out.warning = "SSRC " + ssrc_hex(out.ssrc) + " not tracked: " + std::to_string(kMaxTrackedStreams) +
                  " SSRC streams are tracked already";
  }

  if (track) {
    assign_if_changed(out.track_id, std::string_view(track->id));
  } else {
    out.track_id.reset();
  }
  // Exactly one event; an event kept from an earlier packet is written over in place.
  out.events.resize(1);
  auto& value = out.events.front().value;
  auto* stats = std::get_if<MediaEvent::StreamStats>(&value);
  if (!stats) stats = &value.emplace<MediaEvent::StreamStats>();
  assign_stream_stats(stats->streams);
}

RtpStream* RtpAnalyzer::stream_for(const RtpPacketSummary& packet, const MediaTrack* track, std::int64_t time_ms) {
  if (auto known = streams_.find(packet.ssrc); known != streams_.end()) return &known->second;
  if (streams_.size() >= kMaxTrackedStreams) return nullptr;
  // A clock rate of 0 would make the jitter a division by zero; such a track names no
  // usable rate. Without one, a statically assigned payload type names its own (8000 Hz for
  // PCMA, say), else the default applies.
  const bool usable_rate = track && track->clock_rate && *track->clock_rate != 0;
  const auto assigned = track ? std::nullopt : static_payload_type(packet.payload_type);
  RtpStreamStart start{packet.ssrc,
                       track ? std::optional<std::string>(track->id) : std::nullopt,
                       packet.payload_type,
                       packet.captured_at,
                       time_ms,
                       usable_rate ? *track->clock_rate : assigned ? assigned->clock_rate : kDefaultClockRate};
  return &streams_.emplace(packet.ssrc, RtpStream(std::move(start))).first->second;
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

void RtpAnalyzer::assign_stream_stats(std::vector<RtpStreamStats>& out) const {
  // Entries already there are assigned, so their texts keep their storage; the rest are built,
  // as building into an empty string costs less than assigning into one.
  const std::size_t kept = std::min(out.size(), streams_.size());
  out.resize(kept);
  out.reserve(streams_.size());
  std::size_t index = 0;
  for (const auto& [ssrc, stream] : streams_) {
    if (index < kept) {
      assign_stats(out[index], stream.stats());
    } else {
      out.push_back(stream.stats());
    }
    ++index;
  }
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

