#include "backend/session_build/media_ingest.hpp"

#include <algorithm>
#include <charconv>
#include <utility>

#include "codecs/static_payload_types.hpp"
#include "common/network_order.hpp"

namespace korvane::backend::session_build {
namespace {

using media::VideoCodec;

bool is_static_audio(std::uint8_t payload_type) {
  const auto assigned = media::static_payload_type(payload_type);
  return assigned && assigned->media == media::StaticMedia::Audio;
}

// A packet without payload carries no media: a client's NAT hole-punch (ffmpeg sends one with
// SSRC 0), a keepalive. It never starts a stream; within a stream it still counts, as padding
// packets take sequence numbers.
bool starts_no_stream(media::ByteView packet, std::optional<media::ByteView> payload,
                      const std::vector<media::RtpStreamStats>& streams) {
  if (!payload || !payload->empty()) return false;
  const std::uint32_t ssrc = common::read_be32(packet, 8);
  return std::none_of(streams.begin(), streams.end(), [&](const auto& stream) { return stream.ssrc == ssrc; });
}

}  // namespace

RecordId::RecordId(std::string_view prefix, std::uint64_t number) {
  char* at = std::copy_n(prefix.data(), std::min(prefix.size(), text_.size() - 24), text_.data());
  *at++ = '-';
  at = std::to_chars(at, text_.data() + text_.size(), number).ptr;
  size_ = static_cast<std::size_t>(at - text_.data());
}

media::MediaTrack media_track_of(const rtsp::sdp::SdpTrack& track) {
  return media::MediaTrack{track.id,         track.media,        track.codec,   track.video_codec,
                           track.clock_rate, track.payload_type, track.sps_b64, track.pps_b64};
}

std::vector<media::MediaTrack> media_tracks_of(const std::vector<rtsp::sdp::SdpTrack>& tracks) {
  std::vector<media::MediaTrack> out;
  out.reserve(tracks.size());
  for (const auto& track : tracks) out.push_back(media_track_of(track));
  return out;
}

void MediaIngest::learn_tracks(const std::vector<media::MediaTrack>& tracks) {
  (void)h264.seed_from_sdp(tracks);
  h265.register_payload_types(tracks);
}

bool MediaIngest::ingest_rtp(SessionBuilder& builder, std::string_view packet_id, std::uint8_t channel,
                             media::ByteView packet, double offset_ms, std::optional<PacketTime> time,
                             bool payload_whole) {
  // A view into the packet, which outlives this call: no copy per packet.
  const auto payload = media::RtpAnalyzer::payload_of(packet);
  if (payload_whole && starts_no_stream(packet, payload, analyzer.stream_stats())) return false;
  const auto analysed = time ? analyzer.analyze_packet(packet_id, channel, packet, time->unix_ms, time->captured_at)
                             : analyzer.analyze_packet_now(packet_id, channel, packet);
  if (!analysed.ok()) return false;
  const media::RtpPacketSummary& summary = *analysed;

  const media::MediaTrack* track = analyzer.channel_track(channel);
  const bool is_video = track ? analyzer.channel_is_video(channel) : !is_static_audio(summary.payload_type);
  const bool analysed_video = builder.on_rtp_packet(summary, offset_ms, analyzer.stream_stats(), is_video);
  if (!payload || !analysed_video) return true;

  const auto depacketize_in_order = [&](const OrderedPacket& ordered) { depacketize(builder, ordered); };
  if (!payload_whole) {
    order_.push(OrderedPacket{summary, std::nullopt, offset_ms}, depacketize_in_order);
    return true;
  }
  std::optional<common::VideoCodec> codec;
  if (track) {
    codec = analyzer.channel_is_h265(channel) ? common::VideoCodec::H265 : common::VideoCodec::H264;
  } else {
    codec = video_codec(channel, summary.payload_type, *payload);
    if (!codec) return true;
    register_untracked(*codec, summary.payload_type);
  }
  const PayloadRoute route{*payload, *codec, track ? track->video_codec : codec};
  order_.push(OrderedPacket{summary, route, offset_ms}, depacketize_in_order);
  return true;
}

void MediaIngest::depacketize(SessionBuilder& builder, const OrderedPacket& packet) {
  if (!packet.route) return;
  const PayloadRoute& route = *packet.route;
  builder.accumulate_payload(route.annex_b, packet.summary, route.payload);
  if (route.depacketizer == common::VideoCodec::H265) {
    h265.push_packet(packet.summary, route.payload, events_);
  } else {
    h264.push_packet(packet.summary, route.payload, events_);
  }
  deliver_units(builder, events_, packet.offset_ms);
}

void MediaIngest::flush(SessionBuilder& builder, double offset_ms) {
  order_.flush([&](const OrderedPacket& ordered) { depacketize(builder, ordered); });
  h264.flush(events_);
  deliver_units(builder, events_, offset_ms);
  h265.flush(events_);
  deliver_units(builder, events_, offset_ms);
}

std::optional<common::VideoCodec> MediaIngest::video_codec(std::uint8_t channel, std::uint8_t payload_type,
                                                        media::ByteView payload) {
  // H.264 and H.265 always travel with a dynamic payload type.
  if (!media::is_dynamic_payload_type(payload_type)) return std::nullopt;
  Untracked& state = untracked_[channel];
  if (!state.codec) state.codec = media::guess_codec_from_payload(payload);
  return state.codec;
}

// A stream without an SDP track still has to reach its depacketizer, which takes only the
// payload types it was told of.
void MediaIngest::register_untracked(common::VideoCodec codec, std::uint8_t payload_type) {
  media::PayloadTypes& registered = codec == common::VideoCodec::H265 ? untracked_h265_types_ : untracked_h264_types_;
  if (registered.contains(payload_type)) return;
  registered.add(payload_type);
  const std::vector<media::MediaTrack> track{
      media::MediaTrack{"", "video", codec == common::VideoCodec::H265 ? "H265" : "H264", codec, std::nullopt, payload_type,
                        std::nullopt, std::nullopt}};
  if (codec == common::VideoCodec::H265) {
    h265.register_payload_types(track);
  } else {
    (void)h264.seed_from_sdp(track);
  }
}

void MediaIngest::deliver_units(SessionBuilder& builder, const media::MediaEvents& events, double offset_ms) {
  for (const auto& event : events) {
    if (const auto* unit = event.unit()) builder.on_media_unit(*unit, offset_ms);
  }
}

}  // namespace korvane::backend::session_build
