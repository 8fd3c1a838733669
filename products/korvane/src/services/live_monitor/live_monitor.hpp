#pragma once
// The decoder sessions, recordings and snapshots of every watched camera, by camera id.
// Everything here runs on the UI thread and never waits for a camera: a stopped session's
// thread ends by itself, and recordings are finished on threads of their own.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "services/live_monitor/decoder_thread.hpp"
#include "services/live_monitor/live_status.hpp"
#include "services/live_monitor/recording.hpp"
#include "services/live_monitor/repaint_hook.hpp"
#include "common/result.hpp"
#include "domain/enums.hpp"

namespace korvane::services::live_monitor {

// How long "ffmpeg -version" may take before FFmpeg counts as missing: only a hung FFmpeg
// should reach it (start-up waits for the check), never a slow start on a loaded machine, where
// loading FFmpeg's libraries took more than 3 s.
inline constexpr auto kPresenceCheckLimit = std::chrono::seconds(20);

// Runs "ffmpeg -version" (all streams on the null device); true when it ends with status 0
// within `limit`. A slower one is killed.
bool ffmpeg_runs(std::chrono::milliseconds limit = kPresenceCheckLimit);

class LiveMonitor {
 public:
  LiveMonitor(SharedRepaint repaint, bool ffmpeg_available);
  LiveMonitor(const LiveMonitor&) = delete;
  LiveMonitor& operator=(const LiveMonitor&) = delete;
  // Stops every session and waits for the recordings being finished.
  ~LiveMonitor();

  bool ffmpeg_available() const { return ffmpeg_available_; }

  // Replaces any session of the camera. `url` is what FFmpeg opens (credentials included).
  void start(const std::string& camera_id, std::string url, domain::TransportPreference transport);
  // Ends the camera's recording and session; returns at once.
  void stop(const std::string& camera_id);
  void stop_all();
  bool is_active(const std::string& camera_id) const;

  // A copy of the latest picture when its sequence number is above `last_seq`.
  std::optional<LiveFrame> latest_frame_since(const std::string& camera_id, std::uint64_t last_seq) const;
  // Brings `statuses` to one status copy per session (no pictures), in place: entries of
  // ended sessions go, the others are overwritten, so a frame's copy allocates nothing once
  // the cameras run. Also notices recordings that ended by themselves.
  void collect_statuses(std::unordered_map<std::string, LiveStatus>& statuses);

  Result<void> start_recording(const std::string& camera_id, const std::string& url,
                               domain::TransportPreference transport, const std::filesystem::path& output);
  // Asks the recording to finish and returns its output path at once; how it ended comes
  // later through take_finished_recordings.
  std::optional<std::string> stop_recording(const std::string& camera_id);
  // Recordings whose FFmpeg has ended since the last call, stopped or by themselves.
  std::vector<RecordingOutcome> take_finished_recordings();

  // Size in bytes of the written PNG of the latest picture.
  Result<std::uint64_t> save_snapshot(const std::string& camera_id, const std::filesystem::path& output);

 private:
  struct Session {
    StopFlag stop;
    std::shared_ptr<LiveShared> shared;
    std::optional<std::thread> thread;
    std::optional<RecordingProcess> recorder;
  };
  struct Finished {
    std::mutex mutex;
    std::vector<RecordingOutcome> outcomes;
  };
  struct Finisher {
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> done;
  };

  // Finishes a recording on a thread of its own (on this one if none can be started).
  void finish_recording(const std::string& camera_id, RecordingProcess recorder, bool send_stop_request);
  void reap_finishers(bool wait_for_all);

  SharedRepaint repaint_;
  bool ffmpeg_available_;
  std::unordered_map<std::string, Session> sessions_;
  std::shared_ptr<Finished> finished_ = std::make_shared<Finished>();
  std::vector<Finisher> finishers_;
};

}  // namespace korvane::services::live_monitor
