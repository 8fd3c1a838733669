#pragma once
// Scripted events for the session builder: RTP packets, media units and RTSP messages built
// field by field, as the analysers would hand them over.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "codecs/media_event.hpp"
#include "message/transcript.hpp"
#include "rtp/rtp_packet_summary.hpp"

namespace korvane::backend::session_build::testing {

inline media::RtpPacketSummary rtp_packet(std::string id, std::uint32_t timestamp, std::uint64_t payload_size = 100,
                                          std::uint8_t channel = 0) {
  media::RtpPacketSummary packet;
  packet.id = std::move(id);
  packet.rtp_timestamp = timestamp;
  packet.payload_size = payload_size;
  packet.channel = channel;
  packet.ssrc = 0x1234abcd;
  packet.payload_type = 96;
  return packet;
}

inline media::MediaUnit unit(std::string label, std::optional<std::uint32_t> timestamp,
                             std::optional<std::string> packet_id = std::nullopt,
                             std::optional<std::string> detail = std::nullopt) {
  media::MediaUnit u;
  u.codec = "h264";
  u.label = std::move(label);
  u.message = "unit message";
  u.packet_id = std::move(packet_id);
  u.detail = std::move(detail);
  u.rtp_timestamp = timestamp;
  return u;
}

inline rtsp::wire::RtspMessageSummary response(std::string id, std::string status,
                                               std::optional<std::string> related_method = std::nullopt,
                                               std::optional<std::string> transport = std::nullopt) {
  rtsp::wire::RtspMessageSummary message;
  message.id = std::move(id);
  message.direction = "server -> client";
  message.method_or_status = std::move(status);
  message.related_method = std::move(related_method);
  message.transport = std::move(transport);
  return message;
}

inline rtsp::wire::RtspMessageSummary request(std::string id, std::string method) {
  rtsp::wire::RtspMessageSummary message;
  message.id = std::move(id);
  message.direction = "client -> server";
  message.method_or_status = std::move(method);
  message.related_method = message.method_or_status;
  return message;
}

}  // namespace korvane::backend::session_build::testing
