#pragma once
// The thread behind one watched camera: it runs FFmpeg again and again (after 1.5 s), reads
// whole pictures into the shared record, and turns FFmpeg's last error line into the tile's
// message. It stops at its next look at the stop flag.
#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "services/live_monitor/live_status.hpp"
#include "services/live_monitor/repaint_hook.hpp"
#include "domain/enums.hpp"

namespace korvane::services::live_monitor {

// Status and latest picture of one session, shared by its decoder thread and the UI thread.
struct LiveShared {
  std::mutex mutex;
  LiveStatus status;
  std::optional<LiveFrame> latest_frame;
};

using StopFlag = std::shared_ptr<std::atomic<bool>>;

// The picture loop looks at the stop flag at least this often while FFmpeg sends nothing,
// so a stopped camera's FFmpeg goes away soon instead of at its own network time-out.
inline constexpr int kStopPollMs = 100;
inline constexpr int kReconnectPauseSteps = 15;  // of 100 ms

struct DecoderJob {
  std::string camera_id;
  std::string url;  // may carry credentials: never logged or shown
  domain::TransportPreference transport = domain::TransportPreference::Tcp;
  StopFlag stop;
  std::shared_ptr<LiveShared> shared;
  SharedRepaint repaint;
};

// The body of "rtsp-live-{camera id}".
void decoder_thread(DecoderJob job);

}  // namespace korvane::services::live_monitor
