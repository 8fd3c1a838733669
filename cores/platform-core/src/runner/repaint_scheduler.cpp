#include "runner/repaint_scheduler.hpp"

#include <algorithm>
#include <cmath>

namespace korvane::platform {

void RepaintHandle::request_repaint() {
  // Coalesce: a camera thread may ask thousands of times before the UI thread runs.
  if (immediate_posted_.exchange(true)) return;
  std::lock_guard lock(mutex_);
  if (scheduler_ == nullptr) return;
  scheduler_->post_immediate();
}

void RepaintHandle::request_repaint_after(double seconds) {
  if (std::isinf(seconds) && seconds > 0) return;
  if (!(seconds > 0)) {
    request_repaint();
    return;
  }
  // QTimer counts in int milliseconds: a longer wait is cut to the longest it can run, after
  // which the frame is drawn early, which is harmless.
  constexpr double longest_wait_s = 20.0 * 24 * 3600;
  seconds = std::min(seconds, longest_wait_s);
  const auto deadline = RepaintScheduler::Clock::now() +
                        std::chrono::duration_cast<RepaintScheduler::Clock::duration>(
                            std::chrono::duration<double>(seconds));
  std::lock_guard lock(mutex_);
  if (scheduler_ == nullptr) return;
  scheduler_->post_deadline(deadline);
}

RepaintScheduler::RepaintScheduler(std::function<void()> repaint)
    : repaint_(std::move(repaint)), handle_(std::make_shared<RepaintHandle>()) {
  handle_->scheduler_ = this;
  timer_.setSingleShot(true);
  timer_.setTimerType(Qt::PreciseTimer);
  QObject::connect(&timer_, &QTimer::timeout, this, [this] { repaint_(); });
}

RepaintScheduler::~RepaintScheduler() {
  std::lock_guard lock(handle_->mutex_);
  handle_->scheduler_ = nullptr;
}

void RepaintScheduler::post_immediate() {
  QMetaObject::invokeMethod(
      this,
      [this] {
        handle_->immediate_posted_ = false;
        repaint_();
      },
      Qt::QueuedConnection);
}

void RepaintScheduler::post_deadline(Clock::time_point deadline) {
  QMetaObject::invokeMethod(this, [this, deadline] { arm(deadline); }, Qt::QueuedConnection);
}

void RepaintScheduler::arm(Clock::time_point deadline) {
  if (timer_.isActive() && deadline_ <= deadline) return;
  deadline_ = deadline;
  const auto remaining = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
  timer_.start(static_cast<int>(std::max<std::chrono::milliseconds::rep>(remaining.count(), 0)));
}

}  // namespace korvane::platform
