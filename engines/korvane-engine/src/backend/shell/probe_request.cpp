/*
 * Maps a user agent preset to its fixed client text. The views point at string literals, so they
 * stay valid for the whole run of the program.
 */
#include "backend/shell/probe_request.hpp"

namespace korvane::backend::shell {

std::string_view user_agent_text(UserAgentPreset preset) {
  switch (preset) {
    case UserAgentPreset::Korvane:
      return "Korvane/2.0";
    case UserAgentPreset::LibVlc:
      return "LibVLC/3.0.21 (LIVE555 Streaming Media)";
    case UserAgentPreset::FfmpegLavf:
      return "Lavf61.7.100";
    case UserAgentPreset::OpenCv:
      return "OpenCV/4.10 FFmpeg";
    case UserAgentPreset::Go2rtcFrigate:
      return "go2rtc/1.9.8";
  }
  // Reached only by a value outside the presets listed above.
  return "Korvane/2.0";
}

}  // namespace korvane::backend::shell
