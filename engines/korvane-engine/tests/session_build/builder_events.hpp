#pragma once
// Scripted events for the session builder: RTP packets, media units and RTSP messages built
// field by field, as the analysers would hand them over.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "codecs/media_event.hpp"
#include "message/transcript.hpp"
#include "rtp/rtp_packet_summary.hpp"
#include "rtp/rtp_warning.hpp"

namespace korvane::backend::session_build::testing {

// The summary views its id, which must outlive the builder call.
inline media::RtpPacketSummary rtp_packet(std::string_view id, std::uint32_t timestamp, std::uint64_t payload_size = 100,
                                          std::uint8_t channel = 0) {
  media::RtpPacketSummary packet;
  packet.id = id;
  packet.rtp_timestamp = timestamp;
  packet.payload_size = payload_size;
  packet.channel = channel;
  packet.ssrc = 0x1234abcd;
  packet.payload_type = 96;
  return packet;
}

// The analyser's warning of a sequence gap of `missing` packets.
inline media::RtpWarning gap_warning(std::uint32_t missing) {
  return media::RtpWarning{media::RtpWarning::Kind::SequenceGap, 10, 10 + missing, missing};
}

// The depacketizers' unit that carries `label` ("idr", "stap-a-sps", "idr/cra", "bad-fu-a", …),
// H.264 first; its packet id views `packet_id`, which must outlive the builder call.
inline media::MediaUnit unit(std::string_view label, std::optional<std::uint32_t> timestamp,
                             std::string_view packet_id = {}) {
  for (const auto codec : {media::VideoCodec::H264, media::VideoCodec::H265}) {
    for (int kind = 0; kind <= static_cast<int>(media::UnitKind::IncompleteFragment); ++kind) {
      for (int type = 0; type < 64; ++type) {
        media::MediaUnit u;
        u.codec = codec;
        u.kind = static_cast<media::UnitKind>(kind);
        u.nal_type = static_cast<std::uint8_t>(type);
        if (u.label() != label) continue;
        u.packet_id = packet_id;
        u.rtp_timestamp = timestamp;
        return u;
      }
    }
  }
  ADD_FAILURE() << "no media unit is labelled " << label;
  return {};
}

inline rtsp::message::RtspMessageSummary response(std::string id, std::string status,
                                               std::optional<std::string> related_method = std::nullopt,
                                               std::optional<std::string> transport = std::nullopt) {
  rtsp::message::RtspMessageSummary message;
  message.id = std::move(id);
  message.direction = "server -> client";
  message.method_or_status = std::move(status);
  message.related_method = std::move(related_method);
  message.transport = std::move(transport);
  return message;
}

inline rtsp::message::RtspMessageSummary request(std::string id, std::string method) {
  rtsp::message::RtspMessageSummary message;
  message.id = std::move(id);
  message.direction = "client -> server";
  message.method_or_status = std::move(method);
  message.related_method = message.method_or_status;
  return message;
}

}  // namespace korvane::backend::session_build::testing
