/*
 * Keeps one session per watched camera: a stop flag, a record shared with the decoder thread, and
 * a recorder while one runs. The decoder thread receives its job at start, and the monitor reads
 * status and picture from the record under its mutex. Ended recordings move to finisher threads,
 * which put their outcomes in a list that the caller empties. The sessions and the list of
 * finishers are used here without a lock, so calls must not overlap.
 */
#include "services/live_monitor/live_monitor.hpp"

#include <system_error>

#include "services/live_monitor/ffmpeg_command.hpp"
#include "services/live_monitor/png_snapshot.hpp"
#include "system/child_process.hpp"

namespace korvane::services::live_monitor {
namespace {

constexpr std::string_view kNotAnRtspUrl = "Only rtsp:// and rtsps:// camera URLs can be opened.";

}  // namespace

// Checks every 10 ms whether the child has ended, and returns whether it succeeded. A child that
// cannot be spawned or outlasts the limit counts as not running.
bool ffmpeg_runs(std::chrono::milliseconds limit) {
  auto child = system::ChildProcess::spawn(presence_command(), {});
  if (!child.ok()) return false;
  const auto give_up = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < give_up) {
    if (const auto status = child->try_wait()) return status->success();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // Waiting after the kill collects the child before returning.
  child->kill();
  child->wait();
  return false;
}

LiveMonitor::LiveMonitor(SharedRepaint repaint, bool ffmpeg_available)
    : repaint_(std::move(repaint)), ffmpeg_available_(ffmpeg_available) {}

// The order matters: stop_all hands running recordings to finishers, and the reaping then waits
// until each has ended. Decoder threads are detached and may outlive the monitor, so their jobs
// share ownership of what they use.
LiveMonitor::~LiveMonitor() {
  stop_all();
  reap_finishers(true);
}

// Stopping first ends an earlier session and its recording; with the old entry still present, the
// emplace below would not replace it.
void LiveMonitor::start(const std::string& camera_id, std::string url, domain::TransportPreference transport) {
  stop(camera_id);
  Session session{std::make_shared<std::atomic<bool>>(false), std::make_shared<LiveShared>(), std::nullopt,
                  std::nullopt};
  // No lock is needed yet, since no other thread has this record until the decoder thread starts.
  LiveStatus& status = session.shared->status;
  status.camera_id = camera_id;
  status.state = LiveState::Connecting;
  if (!ffmpeg_available_) {
    // A session in error is stored all the same, so its message reaches collect_statuses and
    // is_active returns true for it.
    status.state = LiveState::Error;
    status.message = "FFmpeg not found in PATH — install ffmpeg for live video preview";
  } else if (!is_camera_url(url)) {
    status.state = LiveState::Error;
    status.message = std::string(kNotAnRtspUrl);
  } else {
    status.message = "Connecting to RTSP stream…";
    DecoderJob job{camera_id, std::move(url), transport, session.stop, session.shared, repaint_};
    try {
      session.thread.emplace(decoder_thread, std::move(job));
    } catch (const std::system_error&) {
      // Kept without a thread: the tile stays at "Connecting" until the camera is stopped.
    }
  }
  sessions_.emplace(camera_id, std::move(session));
  (*repaint_)();
}

// The recording goes first because stop_recording finds the recorder through the session, which is
// erased next.
void LiveMonitor::stop(const std::string& camera_id) {
  (void)stop_recording(camera_id);
  auto found = sessions_.find(camera_id);
  if (found == sessions_.end()) return;
  Session session = std::move(found->second);
  sessions_.erase(found);
  // Relaxed order is enough: the flag publishes no other data, and the record has its own mutex.
  session.stop->store(true, std::memory_order_relaxed);
  if (session.thread) session.thread->detach();  // it ends at its next look at the flag
}

void LiveMonitor::stop_all() {
  // The ids are copied first because stop erases from the map this loop would be walking.
  std::vector<std::string> ids;
  ids.reserve(sessions_.size());
  for (const auto& [id, session] : sessions_) ids.push_back(id);
  for (const auto& id : ids) stop(id);
}

bool LiveMonitor::is_active(const std::string& camera_id) const { return sessions_.contains(camera_id); }

// With the latest picture at seq 7, a last_seq of 6 returns it and 7 returns nothing, so a caller
// passing the last seq it saw gets no picture twice.
std::optional<LiveFrame> LiveMonitor::latest_frame_since(const std::string& camera_id, std::uint64_t last_seq) const {
  const auto found = sessions_.find(camera_id);
  if (found == sessions_.end()) return std::nullopt;
  std::lock_guard lock(found->second.shared->mutex);
  const auto& frame = found->second.shared->latest_frame;
  if (!frame || frame->seq <= last_seq) return std::nullopt;
  return frame;
}

// Makes the caller's map match the sessions: entries of stopped cameras go, the others are
// overwritten. It also notices recordings that ended by themselves, so it must be called regularly
// for those to be finished.
void LiveMonitor::collect_statuses(std::unordered_map<std::string, LiveStatus>& statuses) {
  std::erase_if(statuses, [this](const auto& entry) { return !sessions_.contains(entry.first); });
  for (auto& [id, session] : sessions_) {
    if (session.recorder && session.recorder->has_ended()) {
      // The recorder is moved out and reset before the status is written, so this same pass
      // already reports the recording as over. No stop request is sent, as the process has ended.
      RecordingProcess ended = std::move(*session.recorder);
      session.recorder.reset();
      finish_recording(id, std::move(ended), false);
    }
    std::lock_guard lock(session.shared->mutex);
    LiveStatus& status = session.shared->status;
    status.recording = session.recorder.has_value();
    if (session.recorder) {
      // Whole seconds, rounded down: 2.9 s shows as 2. After a recording ends by itself the last
      // value stays.
      status.recording_secs = static_cast<std::uint64_t>(
          std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() -
                                                           session.recorder->started())
              .count());
    }
    statuses[id] = status;
  }
  reap_finishers(false);
}

Result<void> LiveMonitor::start_recording(const std::string& camera_id, const std::string& url,
                                          domain::TransportPreference transport,
                                          const std::filesystem::path& output) {
  if (!ffmpeg_available_) return fail("FFmpeg is required for local MP4 recording (not found in PATH).");
  auto found = sessions_.find(camera_id);
  if (found == sessions_.end()) return fail("Start watching this camera stream before recording MP4.");
  if (!is_camera_url(url)) return fail(std::string(kNotAnRtspUrl));
  Session& session = found->second;
  // Stays unknown until the shared status names a codec; recorder_command then adds no H.265 tag.
  VideoCodec codec = VideoCodec::unknown;
  {
    std::lock_guard lock(session.shared->mutex);
    codec = session.shared->status.codec;
  }
  // The new recorder starts before the previous one is ended, so a failed start leaves a running
  // recording untouched.
  auto recorder = RecordingProcess::start(url, transport, output, codec);
  if (!recorder.ok()) return recorder.error();
  if (session.recorder) {
    RecordingProcess previous = std::move(*session.recorder);
    session.recorder.reset();
    finish_recording(camera_id, std::move(previous), true);
  }
  {
    std::lock_guard lock(session.shared->mutex);
    session.shared->status.recording = true;
    session.shared->status.recording_secs = 0;
    session.shared->status.recording_path = recorder->output();
  }
  session.recorder.emplace(std::move(*recorder));
  (*repaint_)();
  return {};
}

// Returns the output path without waiting for the file to be completed, unless no finisher thread
// can be started. The outcome arrives later through take_finished_recordings.
std::optional<std::string> LiveMonitor::stop_recording(const std::string& camera_id) {
  auto found = sessions_.find(camera_id);
  if (found == sessions_.end() || !found->second.recorder) return std::nullopt;
  Session& session = found->second;
  RecordingProcess recorder = std::move(*session.recorder);
  session.recorder.reset();
  // Read before the recorder is moved away on the next line.
  std::string output = recorder.output();
  finish_recording(camera_id, std::move(recorder), true);
  {
    std::lock_guard lock(session.shared->mutex);
    session.shared->status.recording = false;
    session.shared->status.recording_secs = 0;
  }
  (*repaint_)();
  return output;
}

std::vector<RecordingOutcome> LiveMonitor::take_finished_recordings() {
  reap_finishers(false);
  std::lock_guard lock(finished_->mutex);
  // The exchange leaves an empty list behind, so each outcome is handed out once.
  return std::exchange(finished_->outcomes, {});
}

// Ending a recording may take a while, so it runs on its own thread. The work captures shared
// pointers instead of the monitor, and takes the list's lock only to add the outcome.
void LiveMonitor::finish_recording(const std::string& camera_id, RecordingProcess recorder, bool send_stop_request) {
  auto done = std::make_shared<std::atomic<bool>>(false);
  auto work = [camera_id, send_stop_request, done, finished = finished_, repaint = repaint_](
                  RecordingProcess process) mutable {
    RecordingOutcome outcome = process.finish(camera_id, send_stop_request);
    {
      std::lock_guard lock(finished->mutex);
      finished->outcomes.push_back(std::move(outcome));
    }
    (*repaint)();
    // Set last, so when reap_finishers sees it the thread has nothing left to do and the join
    // returns almost at once.
    done->store(true);
  };
  // The process moves into the thread only once the thread exists, so a failed start leaves
  // it here to be finished on this thread instead.
  auto handover = std::make_shared<std::optional<RecordingProcess>>(std::move(recorder));
  try {
    finishers_.push_back(Finisher{std::thread([work, handover]() mutable { work(std::move(**handover)); }), done});
  } catch (const std::system_error&) {
    // Here the caller waits until the recording has ended, but its outcome is still delivered.
    work(std::move(**handover));
  }
}

void LiveMonitor::reap_finishers(bool wait_for_all) {
  std::erase_if(finishers_, [wait_for_all](Finisher& finisher) {
    if (!wait_for_all && !finisher.done->load()) return false;
    // Joined before the entry is erased, because destroying a joinable std::thread terminates the
    // program.
    finisher.thread.join();
    return true;
  });
}

// Fails without a session, and also while a session has no picture yet, as when it is still
// connecting.
Result<std::uint64_t> LiveMonitor::save_snapshot(const std::string& camera_id, const std::filesystem::path& output) {
  const auto found = sessions_.find(camera_id);
  if (found == sessions_.end()) return fail("Camera stream is not active yet.");
  std::optional<LiveFrame> frame;
  {
    std::lock_guard lock(found->second.shared->mutex);
    frame = found->second.shared->latest_frame;
  }
  // Encoded from the copy, so the decoder thread never waits for the disk.
  if (!frame) return fail("No decoded video frame available yet — wait for LIVE video.");
  return write_png_snapshot(output, frame->width, frame->height, frame->pixels);
}

}  // namespace korvane::services::live_monitor
