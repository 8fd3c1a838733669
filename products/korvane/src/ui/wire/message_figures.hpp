#pragma once
// What the SDP card and the RTSP card show: track lines, message rows (arrow, label, colour,
// offset), which message the raw view shows, the user-agent presets and when Re-Probe is on.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "backend/shell/probe_request.hpp"
#include "domain/session_records.hpp"
#include "theme/theme.hpp"
#include "theme/tone_colors.hpp"
#include "ui/kit/page_palette.hpp"

namespace korvane::ui::wire {

inline constexpr std::string_view kMissing = "\u2014";

// SDP track rows.
std::string media_badge_text(std::string_view media);
orvex::Tone media_tone(std::string_view media);
std::string sdp_header_text(const domain::SdpTrackSummary& track);
std::string sdp_control_text(const domain::SdpTrackSummary& track);
// Present only with a profile-level-id.
std::optional<std::string> sdp_profile_text(const domain::SdpTrackSummary& track);

// Message rows.
bool is_request(std::string_view direction);
std::string_view message_arrow(bool request);
std::string message_label(const domain::RtspExchangeRecord& message);
// The first word that is a decimal number from 0 to 65535, an optional leading "+" allowed.
std::optional<std::uint16_t> status_number(std::string_view method_or_status);
enum class MessageKind : std::uint8_t { Request, Success, Failure };
MessageKind message_kind(const domain::RtspExchangeRecord& message);
orvex::Color message_color(MessageKind kind, const orvex::Theme& theme, const kit::PagePalette& palette);
std::string message_offset_text(double offset_ms);

// The message the raw view shows: the selected one, else the first; none for an empty transcript.
const domain::RtspExchangeRecord* shown_message(std::span<const domain::RtspExchangeRecord> messages,
                                                const std::optional<std::string>& selected_id);

struct UserAgentChoice {
  std::string_view label;
  backend::shell::UserAgentPreset preset;
};
inline constexpr std::array<UserAgentChoice, 5> kUserAgentChoices{{
    {"Korvane", backend::shell::UserAgentPreset::Korvane},
    {"LibVLC", backend::shell::UserAgentPreset::LibVlc},
    {"FFmpeg (Lavf)", backend::shell::UserAgentPreset::FfmpegLavf},
    {"OpenCV", backend::shell::UserAgentPreset::OpenCv},
    {"go2rtc / Frigate", backend::shell::UserAgentPreset::Go2rtcFrigate},
}};

// Off while a probe runs or while the URL is blank.
bool reprobe_enabled(bool probe_running, std::string_view url);

}  // namespace korvane::ui::wire
