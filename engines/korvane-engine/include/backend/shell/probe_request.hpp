#pragma once
// What the shell hands the engine for one live probe, and the progress line the engine
// sends back while it runs.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "domain/enums.hpp"

namespace korvane::backend::shell {

using domain::TransportPreference;

// Stored as one byte; each preset stands for one fixed User-Agent text.
enum class UserAgentPreset : std::uint8_t {
  Korvane = 0,
  LibVlc = 1,
  FfmpegLavf = 2,
  OpenCv = 3,
  Go2rtcFrigate = 4,
};

// The User-Agent header text a probe sends for the preset.
std::string_view user_agent_text(UserAgentPreset preset);

// The preset's name where a file stores it (the JSON codecs find it beside the enumeration).
inline constexpr std::array<std::string_view, 5> kUserAgentPresetTexts = {"korvane", "lib-vlc", "ffmpeg-lavf",
                                                                          "open-cv", "go2rtc-frigate"};
inline std::span<const std::string_view> enum_texts(UserAgentPreset) { return kUserAgentPresetTexts; }

struct ProbeRequest {
  std::string url;       // trimmed by the shell
  std::string username;  // trimmed by the shell
  // As typed, in memory only: never logged, stored, shown or exported.
  std::string password;
  std::uint32_t connect_timeout_ms = 5000;
  std::uint16_t probe_duration_secs = 5;
  TransportPreference transport = TransportPreference::AutoDual;
  UserAgentPreset user_agent = UserAgentPreset::Korvane;

  bool operator==(const ProbeRequest&) const = default;
};

// Stage values the engine sends.
inline constexpr std::uint8_t kStageConnecting = 0;
inline constexpr std::uint8_t kStageHandshake = 1;
inline constexpr std::uint8_t kStageTcpMedia = 2;
inline constexpr std::uint8_t kStageUdpMedia = 3;

struct ProbeProgress {
  std::string message;
  std::uint64_t count = 0;  // RTP packets received so far
  float fraction = 0;       // 0 to 1
  std::uint8_t stage = 0;

  bool operator==(const ProbeProgress&) const = default;
};

}  // namespace korvane::backend::shell
