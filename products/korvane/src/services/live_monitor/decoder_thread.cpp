#include "services/live_monitor/decoder_thread.hpp"

#include <chrono>
#include <cstdio>
#include <limits>
#include <thread>
#include <vector>

#include "services/live_monitor/error_reader.hpp"
#include "services/live_monitor/ffmpeg_command.hpp"
#include "services/live_monitor/ffmpeg_errors.hpp"
#include "system/child_process.hpp"
#include "system/thread_name.hpp"

namespace korvane::services::live_monitor {
namespace {

using Clock = std::chrono::steady_clock;

template <typename Number>
Number saturating_increment(Number value) {
  return value == std::numeric_limits<Number>::max() ? value : value + 1;
}

bool stopped(const DecoderJob& job) { return job.stop->load(std::memory_order_relaxed); }

template <typename Change>
void change_status(const DecoderJob& job, Change change) {
  std::lock_guard lock(job.shared->mutex);
  change(job.shared->status);
}

template <typename Change>
void update_status(const DecoderJob& job, Change change) {
  change_status(job, change);
  (*job.repaint)();
}

void write_reconnect_status(const DecoderJob& job, std::uint32_t attempt) {
  update_status(job, [attempt](LiveStatus& status) {
    status.state = LiveState::Reconnecting;
    status.reconnect_attempt = attempt;
    status.message = "Reconnecting (attempt " + std::to_string(attempt) + ")…";
  });
}

std::string live_message(float fps, domain::TransportPreference transport) {
  char rate[32];
  std::snprintf(rate, sizeof rate, "%.1f", static_cast<double>(fps));
  return "LIVE · " + std::to_string(kPictureWidth) + "×" + std::to_string(kPictureHeight) + " · " + rate + " fps · " +
         (transport == domain::TransportPreference::Udp ? "UDP" : "TCP");
}

// Measures pictures per second over windows of at least one second.
class RateWindow {
 public:
  RateWindow() : start_(Clock::now()) {}
  // The measured rate when this picture closes a window.
  std::optional<float> add_picture() {
    ++count_;
    const auto now = Clock::now();
    const float elapsed = std::chrono::duration<float>(now - start_).count();
    if (elapsed < 1.0f) return std::nullopt;
    const float rate = static_cast<float>(count_) / elapsed;
    start_ = now;
    count_ = 0;
    return rate;
  }

 private:
  Clock::time_point start_;
  std::uint64_t count_ = 0;
};

// The picture moves into the shared record and `buffer` takes over the storage of the one it
// replaces, which nobody else can reach any more: the UI's copy out of the record is the only
// copy a picture makes.
void publish_picture(const DecoderJob& job, std::vector<std::uint8_t>& buffer, std::optional<float> measured) {
  change_status(job, [&](LiveStatus& status) {
    status.frame_seq = saturating_increment(status.frame_seq);
    status.frames_decoded = saturating_increment(status.frames_decoded);
    status.state = LiveState::Live;
    status.width = kPictureWidth;
    status.height = kPictureHeight;
    if (measured) {
      status.fps = *measured;
    } else if (status.fps == 0.0f) {
      status.fps = 10.0f;
    }
    status.message = live_message(status.fps, job.transport);
    status.failure = FailureReason::none;
    status.failure_message.clear();
    status.last_frame_at = std::chrono::system_clock::now();
    std::optional<LiveFrame>& frame = job.shared->latest_frame;
    if (!frame) frame.emplace();
    frame->pixels.swap(buffer);
    frame->seq = status.frame_seq;
  });
  job.repaint->picture_arrived();
  // After the session's first picture the buffer is empty; it gets storage of its own outside the lock.
  if (buffer.size() != kPictureBytes) buffer.assign(kPictureBytes, 0);
}

enum class RunEnd { Stopped, Fatal, Retry };

// One FFmpeg run; `left_message` tells the caller the failure message stays on the tile.
RunEnd run_ffmpeg(const DecoderJob& job, bool& left_message) {
  left_message = false;
  // This thread waits for its FFmpeg, so the child ends when the thread or the program does.
  auto child = system::ChildProcess::spawn(decoder_command(job.url, job.transport),
                                           {system::Stream::Null, system::Stream::Pipe, system::Stream::Pipe},
                                           system::OnParentDeath::Kill);
  if (!child.ok()) {
    const std::string reason = child.error_text();
    update_status(job, [&reason](LiveStatus& status) {
      status.state = LiveState::Error;
      status.message = "Decoder spawn failed: " + reason;
      status.failure = FailureReason::other;
      status.failure_message = status.message;
    });
    return RunEnd::Fatal;
  }
  const auto spawned = Clock::now();
  // The stream information comes before the first picture: a recording started from then on
  // knows the codec.
  ErrorReader errors(std::move(child->stderr_pipe()), [shared = job.shared](std::string_view line) {
    if (const auto codec = video_codec_in(line)) {
      std::lock_guard lock(shared->mutex);
      if (shared->status.codec == VideoCodec::unknown) shared->status.codec = *codec;
    }
  });
  const common::UniqueFd pictures = std::move(child->stdout_pipe());
  std::vector<std::uint8_t> buffer(kPictureBytes, 0);
  RateWindow window;
  bool had_picture = false;

  while (true) {
    const std::size_t got = system::read_exact(pictures.get(), buffer, *job.stop, kStopPollMs);
    if (stopped(job)) {
      child->kill();
      child->wait();
      return RunEnd::Stopped;  // the error reader finishes on its own
    }
    if (got < buffer.size()) break;
    publish_picture(job, buffer, window.add_picture());
    had_picture = true;
  }

  const bool waited_out_timeout = Clock::now() - spawned >= kNetworkTimeout;
  // Ended by itself, the child's status is its own; otherwise it dies by this kill.
  child->kill();
  const system::ExitStatus exit = child->wait();
  const std::string error_output = errors.finish();
  if (stopped(job)) return RunEnd::Stopped;
  const auto line = last_error_line(error_output);
  if (!line) return RunEnd::Retry;
  const RunContext run{had_picture, waited_out_timeout, exit.signal == 0 && exit.code != 0};
  const RunFailure failure = classify_failure(*line, run);
  update_status(job, [&](LiveStatus& status) {
    status.state = failure.fatal || !had_picture ? LiveState::Error : LiveState::Reconnecting;
    status.message = failure.message;
    status.failure = failure.reason;
    status.failure_message = failure.message;
  });
  left_message = true;
  return failure.fatal ? RunEnd::Fatal : RunEnd::Retry;
}

}  // namespace

void decoder_thread(DecoderJob job) {
  system::name_current_thread("rtsp-live-" + job.camera_id);
  std::uint32_t runs = 0;
  bool left_message = false;
  while (!stopped(job)) {
    if (runs > 0) {
      if (!left_message) write_reconnect_status(job, runs);
      for (int step = 0; step < kReconnectPauseSteps; ++step) {
        if (stopped(job)) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
      }
      if (left_message) write_reconnect_status(job, runs);
    }
    runs = saturating_increment(runs);
    const RunEnd end = run_ffmpeg(job, left_message);
    if (end != RunEnd::Retry) return;
  }
}

}  // namespace korvane::services::live_monitor
