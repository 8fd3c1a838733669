#pragma once
// Turning FFmpeg's error output into one line for a camera tile.
#include <optional>
#include <string>
#include <string_view>

namespace korvane::services::live_monitor {

// The last line that is not blank after trimming (lines end at '\n', a '\r' before it is
// dropped), trimmed; nothing when every line is blank.
std::optional<std::string> last_error_line(std::string_view error_output);

struct RunFailure {
  std::string message;
  bool fatal = false;  // a retry cannot cure it (authentication, access, path)
};

// The tile message for FFmpeg's last error line.
RunFailure classify_failure(std::string_view line);

// An error line no rule knows, with every RTSP URL in it shown without credentials or
// secret query values.
std::string sanitize_stderr_line(std::string_view line);

}  // namespace korvane::services::live_monitor
