/*
 * Parses RTP packets into summaries and keeps statistics per SSRC. A channel leads to its track
 * through a slot table, and the SSRC leads to a stream that counts the packet and yields sequence
 * warnings. Streams are created on first sight up to a limit, and their statistics are copied into
 * published_, where every stream remembers its position. Tracks can be replaced at any time
 * without resetting the streams.
 */
#include "rtp/rtp_analyzer.hpp"

#include "codecs/codec_names.hpp"
#include "codecs/static_payload_types.hpp"
#include "common/ascii.hpp"

namespace korvane::media {

void RtpAnalyzer::set_tracks(std::vector<std::pair<MediaTrack, std::uint8_t>> tracks) {
  std::vector<MediaTrack> table;
  // Slots hold the table index plus one, with 0 for no track. The value can reach 256, which does
  // not fit in 8 bits.
  std::array<std::uint16_t, 256> slots{};
  for (auto& [track, channel] : tracks) {
    if (slots[channel] != 0) {
      // A later track on the same channel takes over the earlier one's place, so the last one
      // wins.
      table[slots[channel] - 1] = std::move(track);
    } else {
      table.push_back(std::move(track));
      slots[channel] = static_cast<std::uint16_t>(table.size());
    }
  }
  // Replacing the table invalidates pointers from track_on. Existing streams keep the track id and
  // clock rate they started with.
  tracks_ = std::move(table);
  track_slot_ = slots;
  // The kinds are derived through track_on, so both tables above must be in place first.
  for (std::size_t channel = 0; channel < channel_kinds_.size(); ++channel) {
    const MediaTrack* track = track_on(static_cast<std::uint8_t>(channel));
    channel_kinds_[channel] = track ? ChannelKind{track->video_codec == common::VideoCodec::H265, common::ascii_iequals(track->media, "video")}
                                    : ChannelKind{};
  }
}

const MediaTrack* RtpAnalyzer::track_on(std::uint8_t channel) const {
  const std::uint16_t slot = track_slot_[channel];
  return slot == 0 ? nullptr : &tracks_[slot - 1];
}

Result<RtpPacketSummary> RtpAnalyzer::analyze_packet(std::string_view packet_id, std::uint8_t channel,
                                                     ByteView packet, std::int64_t time_ms, CaptureTime captured_at) {
  auto header = read_rtp_header(packet);
  // A bad header returns before any channel or stream state is changed.
  if (!header.ok()) return header.error();

  RtpPacketSummary out;
  out.id = packet_id;
  out.captured_at = captured_at;
  out.ssrc = header->ssrc;
  out.payload_type = header->payload_type;
  out.marker = header->marker;
  out.sequence = header->sequence;
  out.rtp_timestamp = header->timestamp;
  out.payload_size = header->payload.size();
  out.channel = channel;

  const MediaTrack* track = track_on(channel);
  if (track) out.track_id = std::string_view(track->id);

  std::optional<std::uint32_t>& known_ssrc = channel_ssrcs_[channel];
  if (known_ssrc && *known_ssrc != out.ssrc) {
    out.warning = RtpWarning{RtpWarning::Kind::SsrcChanged, channel, *known_ssrc, out.ssrc};
  }
  // Storing the new SSRC makes the warning appear once per change, not on every later packet.
  known_ssrc = out.ssrc;

  // A summary holds one warning and later checks overwrite earlier ones: a payload type mismatch
  // replaces an SSRC change, and a sequence or untracked warning replaces both.
  if (track && track->payload_type && *track->payload_type != out.payload_type) {
    out.warning = RtpWarning{RtpWarning::Kind::PayloadTypeMismatch, out.payload_type, *track->payload_type};
  }

  if (TrackedStream* tracked = stream_for(out, track, time_ms)) {
    const RtpPacketTiming timing{out.sequence, out.rtp_timestamp, out.payload_size, time_ms};
    if (auto sequence_warning = tracked->stream.count_packet(timing, captured_at)) out.warning = sequence_warning;
    // Refreshes only this stream's copy; without it published_ would lag behind the counters.
    published_[tracked->published] = tracked->stream.stats();
  } else {
    untracked_packets_ += 1;
    out.warning = RtpWarning{RtpWarning::Kind::Untracked, out.ssrc, static_cast<std::uint32_t>(kMaxTrackedStreams)};
  }
  return out;
}

Result<RtpPacketSummary> RtpAnalyzer::analyze_packet_now(std::string_view packet_id, std::uint8_t channel,
                                                         ByteView packet) {
  // The clock is read once so that both time values describe the same instant.
  const auto now = clock_.now();
  return analyze_packet(packet_id, channel, packet, common::unix_millis(now), CaptureTime::wall_clock(now));
}

RtpAnalyzer::TrackedStream* RtpAnalyzer::stream_for(const RtpPacketSummary& packet, const MediaTrack* track,
                                                    std::int64_t time_ms) {
  // A known SSRC returns first, so track and time_ms matter only when a stream is created, and a
  // full table still serves existing streams.
  if (auto known = streams_.find(packet.ssrc); known != streams_.end()) return &known->second;
  if (streams_.size() >= kMaxTrackedStreams) return nullptr;
  // A clock rate of 0 would make the jitter a division by zero; such a track names no
  // usable rate. Without one, a statically assigned payload type names its own (8000 Hz for
  // PCMA, say), else the default applies.
  const bool usable_rate = track && track->clock_rate && *track->clock_rate != 0;
  // The static table is asked only when there is no track; a track without a usable rate gets the
  // default.
  const auto assigned = track ? std::nullopt : static_payload_type(packet.payload_type);
  RtpStreamStart start{packet.ssrc,
                       track ? std::optional<std::string>(track->id) : std::nullopt,
                       packet.payload_type,
                       packet.captured_at,
                       time_ms,
                       usable_rate ? *track->clock_rate : assigned ? assigned->clock_rate : kDefaultClockRate};
  TrackedStream* added = &streams_.emplace(packet.ssrc, TrackedStream{RtpStream(std::move(start))}).first->second;
  // The stream must already be in streams_ here, because republish assigns the position that
  // analyze_packet writes to next.
  republish();
  return added;
}

// Rebuilds the whole list because a new stream can land anywhere in the iteration order and shift
// the positions of others.
void RtpAnalyzer::republish() {
  published_.clear();
  published_.reserve(streams_.size());
  for (auto& [ssrc, tracked] : streams_) {
    tracked.published = published_.size();
    published_.push_back(tracked.stream.stats());
  }
}

// Reads the header again without touching stream or channel state, so the packet is not counted.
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

// Tells every stream about the gap, since a pause in capture affects all of them at once.
void RtpAnalyzer::pass_capture_gap() {
  for (auto& [ssrc, tracked] : streams_) tracked.stream.pass_capture_gap();
}

}  // namespace korvane::media
