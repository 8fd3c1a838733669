#pragma once
// The analysis of one valid RTP packet: numbers, and views of texts that others keep. Copying
// it allocates nothing; the caller makes texts of what it stores.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "rtp/capture_time.hpp"
#include "rtp/rtp_warning.hpp"

namespace korvane::media {

struct RtpPacketSummary {
  std::string_view id;  // the caller's packet id: lives as long as the caller's text
  CaptureTime captured_at;
  // The id of the track bound to the packet's channel: a view of the analyzer's track table,
  // which lives until its next set_tracks.
  std::optional<std::string_view> track_id;
  std::optional<RtpWarning> warning;
  std::uint64_t payload_size = 0;
  std::uint32_t ssrc = 0;
  std::uint32_t rtp_timestamp = 0;
  std::uint16_t sequence = 0;
  bool marker = false;
  std::uint8_t channel = 0;
  std::uint8_t payload_type = 0;

  // The warning's text, for where it is stored or shown.
  std::optional<std::string> warning_text() const {
    return warning ? std::optional<std::string>(warning->text()) : std::nullopt;
  }

  bool operator==(const RtpPacketSummary&) const = default;
};

}  // namespace korvane::media
