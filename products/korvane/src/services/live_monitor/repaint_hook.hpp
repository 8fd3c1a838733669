#pragma once
// The UI's "draw a new frame soon", callable from any thread. Threads that may outlive the
// UI (a stopped camera's decoder, a recording being finished) hold it; the owner disarms it
// before the UI goes away, and from then on a call does nothing.
#include <functional>
#include <memory>
#include <mutex>

namespace korvane::services::live_monitor {

class RepaintHook {
 public:
  explicit RepaintHook(std::function<void()> target) : target_(std::move(target)) {}

  void operator()() const {
    std::lock_guard lock(mutex_);
    if (target_) target_();
  }

  // Once this returns, no call is running and none will reach the target again.
  void disarm() {
    std::lock_guard lock(mutex_);
    target_ = nullptr;
  }

 private:
  mutable std::mutex mutex_;
  std::function<void()> target_;
};

using SharedRepaint = std::shared_ptr<RepaintHook>;

}  // namespace korvane::services::live_monitor
