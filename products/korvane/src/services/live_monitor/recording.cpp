/*
 * Runs one FFmpeg child process per recording and brings it to an orderly end. start spawns it
 * with pipes on stdin and stderr, and has_ended asks after it without waiting. finish sends the
 * stop request, watches both the process and the output file until FFmpeg ends or has to be
 * killed, then gathers exit status and last error line into the outcome.
 */
#include "services/live_monitor/recording.hpp"

#include <sys/stat.h>

#include <thread>

#include "services/live_monitor/ffmpeg_command.hpp"
#include "services/live_monitor/ffmpeg_errors.hpp"
#include "common/utf8.hpp"

namespace korvane::services::live_monitor {
namespace {

using Clock = std::chrono::steady_clock;

// Size and modification time, to see whether FFmpeg is still working on the file.
struct FileMark {
  // No real file has size -1, so a missing file differs from an empty one.
  off_t size = -1;
  timespec modified{};
  bool operator==(const FileMark& other) const {
    return size == other.size && modified.tv_sec == other.modified.tv_sec &&
           modified.tv_nsec == other.modified.tv_nsec;
  }
};

// A failed stat gives the default mark: a file that stays missing counts as unchanged, and its
// first appearance as a change.
FileMark mark_of(const std::filesystem::path& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return {};
  return FileMark{info.st_size, info.st_mtim};
}

}  // namespace

std::string display_path(const std::filesystem::path& path) { return common::decode_utf8_lossy(path.native()); }

Result<RecordingProcess> RecordingProcess::start(const std::string& url, domain::TransportPreference transport,
                                                 const std::filesystem::path& output_path, VideoCodec codec) {
  // An absolute path can never be taken for one of FFmpeg's options.
  std::error_code error;
  auto path = std::filesystem::absolute(output_path, error);
  if (error) path = output_path;
  // Started on the UI thread, which lives as long as the program: should the program die
  // without stopping it, FFmpeg gets SIGINT and still writes the file's index.
  auto child = system::ChildProcess::spawn(recorder_command(url, transport, path.native(), codec),
                                           {system::Stream::Pipe, system::Stream::Null, system::Stream::Pipe},
                                           system::OnParentDeath::Interrupt);
  if (!child.ok()) return fail("Failed to start ffmpeg recorder: " + child.error_text());
  return RecordingProcess(std::move(*child), std::move(path));
}

// Members are initialised in the order they are declared: child_ must exist before errors_ takes
// its stderr pipe, and path_ before output_ is made from it.
RecordingProcess::RecordingProcess(system::ChildProcess child, std::filesystem::path path)
    : child_(std::move(child)),
      errors_(std::move(child_.stderr_pipe())),
      path_(std::move(path)),
      output_(display_path(path_)),
      started_(Clock::now()) {}

bool RecordingProcess::has_ended() { return child_.try_wait().has_value(); }

RecordingOutcome RecordingProcess::finish(std::string camera_id, bool send_stop_request) {
  RecordingOutcome outcome;
  outcome.camera_id = std::move(camera_id);
  outcome.output = output_;
  // If FFmpeg ended before the request, this stays false, and finalized_cleanly is then false even
  // with exit status 0.
  outcome.stop_requested = send_stop_request && !child_.try_wait();
  if (outcome.stop_requested) {
    // The result is ignored because FFmpeg may be ending at this moment; the loop below notices
    // that.
    if (child_.stdin_pipe()) (void)system::write_all(child_.stdin_pipe().get(), "q\n");
    child_.stdin_pipe().reset();
    const auto asked = Clock::now();
    // Counting starts at the request, so a file that was idle before it still gets the full
    // second.
    auto last_change = asked;
    FileMark mark = mark_of(path_);
    while (!child_.try_wait()) {
      const auto now = Clock::now();
      if (const FileMark seen = mark_of(path_); !(seen == mark)) {
        mark = seen;
        last_change = now;
      }
      // A file that last changes 5 s after the request leads to a kill at about 6 s; one that
      // keeps changing is cut off at 60 s.
      if (now - last_change >= kIdleBeforeKill || now - asked >= kLongestFinish) {
        child_.kill();
        outcome.killed = true;
        break;
      }
      std::this_thread::sleep_for(kStopPoll);
    }
  }
  // Already closed after a request; otherwise this closes our end before the blocking wait.
  child_.stdin_pipe().reset();
  // Needed after a kill too, as the exit status is stored only here.
  outcome.exit = child_.wait();
  if (const auto line = last_error_line(errors_.finish())) outcome.error_line = sanitize_stderr_line(*line);
  return outcome;
}

}  // namespace korvane::services::live_monitor
