#pragma once
// One MP4 recording: an FFmpeg of its own that copies the camera's video into a file until
// it is asked to finish with "q".
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include "services/live_monitor/error_reader.hpp"
#include "services/live_monitor/live_status.hpp"
#include "common/result.hpp"
#include "domain/enums.hpp"
#include "system/child_process.hpp"

namespace korvane::services::live_monitor {

// How a recording ended, for the notice the shell shows.
struct RecordingOutcome {
  std::string camera_id;
  std::string output;              // display form of the path
  bool stop_requested = false;     // "q" was sent; false when FFmpeg ended by itself
  bool killed = false;             // FFmpeg did not finish the file in time and was killed
  system::ExitStatus exit;
  std::optional<std::string> error_line;  // FFmpeg's last error line, URLs without credentials

  // Only then is the MP4 known to be complete, its index written.
  bool finalized_cleanly() const { return stop_requested && !killed && exit.success(); }
};

// After "q", FFmpeg writes the index and, with +faststart, moves it to the front, which
// rewrites the whole file. It is given time as long as the file keeps changing; one that
// neither ends nor touches the file for a second is taken to ignore the request.
inline constexpr auto kStopPoll = std::chrono::milliseconds(50);
inline constexpr auto kIdleBeforeKill = std::chrono::seconds(1);
inline constexpr auto kLongestFinish = std::chrono::seconds(60);

class RecordingProcess {
 public:
  // Error "Failed to start ffmpeg recorder: {}" with the system's text. `codec` is what the
  // live view learnt of the stream (H.265 is tagged "hvc1").
  static Result<RecordingProcess> start(const std::string& url, domain::TransportPreference transport,
                                        const std::filesystem::path& output_path, VideoCodec codec);

  const std::string& output() const { return output_; }
  std::chrono::steady_clock::time_point started() const { return started_; }

  // Without waiting; true once FFmpeg has ended (or cannot be asked).
  bool has_ended();

  // Blocks: asks FFmpeg to finish (unless it ended by itself already), waits as above,
  // kills it when it does not, and reads its last error line.
  RecordingOutcome finish(std::string camera_id, bool send_stop_request);

 private:
  RecordingProcess(system::ChildProcess child, std::filesystem::path path);

  system::ChildProcess child_;
  ErrorReader errors_;
  std::filesystem::path path_;
  std::string output_;
  std::chrono::steady_clock::time_point started_;
};

// The path as shown to the user: invalid UTF-8 replaced.
std::string display_path(const std::filesystem::path& path);

}  // namespace korvane::services::live_monitor
