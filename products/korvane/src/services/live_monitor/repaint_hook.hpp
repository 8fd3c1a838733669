#pragma once
// The UI's "draw a new frame", callable from any thread. Threads that may outlive the UI (a
// stopped camera's decoder, a recording being finished) hold it; the owner disarms it before
// the UI goes away, and from then on a call does nothing.
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <variant>

#include "services/live_monitor/repaint_pacer.hpp"

namespace korvane::services::live_monitor {

// FFmpeg is asked for 10 pictures a second: no tile changes more often than this.
inline constexpr auto kPictureInterval = std::chrono::milliseconds(100);

// What repaint requests reach: a target that can wait (it draws a frame once the given seconds
// have passed, 0: soon), or one that draws soon.
using RepaintTarget = std::variant<std::function<void(double seconds)>, std::function<void()>>;

class RepaintHook {
 public:
  // A target that cannot wait gets every request at once, pictures too.
  explicit RepaintHook(RepaintTarget target) {
    if (auto* soon = std::get_if<std::function<void()>>(&target)) {
      if (*soon) target_ = [draw = std::move(*soon)](double) { draw(); };
    } else {
      target_ = std::move(std::get<std::function<void(double)>>(target));
      paced_ = true;
    }
  }

  // A status change: draws soon.
  void operator()() const {
    std::lock_guard lock(mutex_);
    if (target_) target_(0.0);
  }

  // A new picture: asks for at most one frame per picture interval, however many cameras send,
  // and none while no picture is on screen.
  void picture_arrived() const {
    std::lock_guard lock(mutex_);
    if (!paced_) {
      if (target_) target_(0.0);
      return;
    }
    if (!pictures_shown_) return;
    const auto delay = pacer_.picture_arrived(RepaintPacer::Clock::now());
    if (delay && target_) target_(std::chrono::duration<double>(*delay).count());
  }

  // UI thread, once per frame before it takes the new pictures; `shown` tells whether the frame
  // before showed any camera's picture (the wall, with a tile on screen).
  void pictures_taken(bool shown) const {
    std::lock_guard lock(mutex_);
    pacer_.pictures_taken(RepaintPacer::Clock::now());
    pictures_shown_ = shown;
  }

  // Once this returns, no call is running and none will reach the target again.
  void disarm() {
    std::lock_guard lock(mutex_);
    target_ = nullptr;
  }

 private:
  mutable std::mutex mutex_;
  std::function<void(double)> target_;
  bool paced_ = false;
  mutable bool pictures_shown_ = true;
  mutable RepaintPacer pacer_{kPictureInterval};
};

using SharedRepaint = std::shared_ptr<RepaintHook>;

}  // namespace korvane::services::live_monitor
