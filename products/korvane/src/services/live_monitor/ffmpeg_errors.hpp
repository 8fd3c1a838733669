#pragma once
// Turning FFmpeg's error output into one line for a camera tile.
#include <optional>
#include <string>
#include <string_view>

#include "services/live_monitor/live_status.hpp"

namespace korvane::services::live_monitor {

// The last line that is not blank after trimming (lines end at '\n', a '\r' before it is
// dropped), trimmed; nothing when every line is blank. Lines that FFmpeg marked with a level
// below "error" ("-loglevel level+…": "[info] …", "[tcp @ 0x…] [warning] …") are passed over,
// and the level mark of the line found is removed.
std::optional<std::string> last_error_line(std::string_view error_output);

// What else the decoder knows about the run that printed the line.
struct RunContext {
  bool had_picture = false;
  // FFmpeg ran at least its network time-out: a stream it could not open after that long
  // never answered.
  bool waited_out_timeout = false;
  // FFmpeg ended by itself with a failure status (not killed).
  bool exited_with_failure = true;
};

struct RunFailure {
  FailureReason reason = FailureReason::other;
  std::string message;  // English; the tile shows the reason's text in its own language
  bool fatal = false;   // a retry cannot cure it (authentication, access, path)
  bool operator==(const RunFailure&) const = default;
};

// The reason and tile message for FFmpeg's last error line.
RunFailure classify_failure(std::string_view line, const RunContext& run);

// The English text of a reason; empty for `none` and `other`.
std::string_view failure_text(FailureReason reason);

// A line no rule knows as the tile shows it: without FFmpeg's "[name @ 0x…]" context and the
// input URL it starts with, every other RTSP URL without credentials or secret query values.
std::string failure_detail(std::string_view line);

// An error line with every RTSP URL in it shown without credentials or secret query values.
std::string sanitize_stderr_line(std::string_view line);

// The codec of the first video stream FFmpeg's stream information names in `line`
// ("  Stream #0:0: Video: hevc (Main), …"); nothing when the line names none.
std::optional<VideoCodec> video_codec_in(std::string_view line);

}  // namespace korvane::services::live_monitor
