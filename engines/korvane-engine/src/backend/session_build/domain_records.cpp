#include "backend/session_build/domain_records.hpp"

#include <utility>
#include <vector>

namespace korvane::backend::session_build {

domain::RtspExchangeRecord exchange_record(const rtsp::message::RtspMessageSummary& message, double offset_ms) {
  std::vector<domain::HeaderPair> headers;
  headers.reserve(message.headers.size());
  for (const auto& [name, value] : message.headers) headers.emplace_back(name, value);
  return {.id = message.id, .offset_ms = offset_ms, .direction = message.direction,
          .method_or_status = message.method_or_status, .related_method = message.related_method, .cseq = message.cseq,
          .session = message.session, .transport = message.transport, .content_type = message.content_type,
          .body_length = message.body_length, .headers = std::move(headers), .raw_redacted = message.raw_redacted,
          .warnings = message.warnings};
}

domain::SdpTrackSummary track_summary(const rtsp::sdp::SdpTrack& track, std::optional<std::string> vps_b64) {
  return {.id = track.id, .media = track.media, .codec = track.codec, .payload_type = track.payload_type,
          .clock_rate = track.clock_rate, .control = track.control, .resolved_control = track.resolved_control,
          .fmtp = track.fmtp, .sps_b64 = track.sps_b64, .pps_b64 = track.pps_b64, .vps_b64 = std::move(vps_b64),
          .profile_level_id = track.profile_level_id, .packetization_mode = track.packetization_mode,
          .warnings = track.warnings};
}

domain::RtpPacketRecord rtp_row(const media::RtpPacketSummary& packet, std::uint64_t seq_index, double offset_ms) {
  return {.seq_index = seq_index, .id = std::string(packet.id), .offset_ms = offset_ms, .channel = packet.channel,
          .track_id = packet.track_id ? std::optional<std::string>(*packet.track_id) : std::nullopt,
          .ssrc = packet.ssrc, .payload_type = packet.payload_type, .sequence = packet.sequence,
          .rtp_timestamp = packet.rtp_timestamp, .marker = packet.marker, .payload_size = packet.payload_size,
          .warning = packet.warning_text()};
}

domain::RtcpPacketRecord rtcp_record(const media::RtcpSummary& summary, double offset_ms) {
  return {.id = summary.id, .offset_ms = offset_ms, .channel = summary.channel, .packet_type = summary.packet_type,
          .packet_type_name = summary.packet_type_name, .ssrc = summary.ssrc, .length_words = summary.length_words,
          .warning = summary.warning};
}

}  // namespace korvane::backend::session_build
