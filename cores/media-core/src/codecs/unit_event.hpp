#pragma once
// A media-unit event for a unit found in one RTP packet's payload.
#include <optional>
#include <string>

#include "codecs/media_event.hpp"
#include "rtp/rtp_packet_summary.hpp"

namespace korvane::media {

inline MediaEvent unit_event(const char* codec, std::string label, std::string message,
                             const RtpPacketSummary& packet, std::optional<std::string> detail = std::nullopt) {
  return MediaEvent{MediaEvent::Unit{MediaUnit{codec, std::move(label), std::move(message), packet.id,
                                               std::move(detail), std::nullopt, packet.rtp_timestamp}}};
}

}  // namespace korvane::media
