#pragma once
// Appends the media-unit event of a unit found in one RTP packet's payload.
#include <string>
#include <string_view>

#include "codecs/media_event.hpp"
#include "rtp/rtp_packet_summary.hpp"

namespace korvane::media {

// The unit's texts are constructed, not assigned: assignment into an empty string costs more
// than building it. `detail` is null for units without one.
inline void append_unit(MediaEvents& out, const char* codec, std::string_view label, std::string_view message,
                        const RtpPacketSummary& packet, const char* detail = nullptr) {
  out.emplace_back(MediaEvent::Unit{MediaUnit{
      codec, std::string(label), std::string(message), packet.id,
      detail ? std::optional<std::string>(detail) : std::nullopt, std::nullopt, packet.rtp_timestamp}});
}

// Enough room for the units of a typical packet, so the list grows once.
inline constexpr std::size_t kTypicalUnitsPerPacket = 4;

}  // namespace korvane::media
