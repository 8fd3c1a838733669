#pragma once
// Repaint requests from any thread. A request posts one event to the UI thread, which asks
// the window for a frame; requests for a later time share one timer that always runs to the
// earliest deadline. Without requests no frame is drawn, so an idle window costs nothing.
#include "toolkit/repaint.hpp"

#include <QObject>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>

namespace korvane::platform {

class RepaintScheduler;

// The thread-safe side that worker, camera and dialog threads keep (through the toolkit's
// repaint handle). It may outlive the window: requests made after the window has gone are ignored.
class RepaintHandle final : public orvex::RepaintSink {
 public:
  void request_repaint() override;
  // Asks for a frame once `seconds` have passed. Zero, negative or not-a-number: at once;
  // infinite: never.
  void request_repaint_after(double seconds) override;

 private:
  friend class RepaintScheduler;
  std::mutex mutex_;
  RepaintScheduler* scheduler_ = nullptr;  // guarded by mutex_; null once the window is gone
  std::atomic<bool> immediate_posted_{false};
};

class RepaintScheduler final : public QObject {
 public:
  using Clock = std::chrono::steady_clock;

  // `repaint` runs on the UI thread for every frame that a request asks for.
  explicit RepaintScheduler(std::function<void()> repaint);
  ~RepaintScheduler() override;
  RepaintScheduler(const RepaintScheduler&) = delete;
  RepaintScheduler& operator=(const RepaintScheduler&) = delete;

  std::shared_ptr<RepaintHandle> handle() const { return handle_; }

 private:
  friend class RepaintHandle;
  void post_immediate();                  // any thread, under the handle's mutex
  void post_deadline(Clock::time_point);  // any thread, under the handle's mutex
  void arm(Clock::time_point deadline);   // UI thread

  std::function<void()> repaint_;
  std::shared_ptr<RepaintHandle> handle_;
  QTimer timer_;
  Clock::time_point deadline_{};
};

}  // namespace korvane::platform
