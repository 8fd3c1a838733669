#pragma once
// Repaint requests. The platform runner implements the sink: its requests may be called from
// any thread and must post the wish to the UI thread. Delayed repaints of the UI thread travel
// in the frame output (`FrameOutput::repaint_after`) to the runner's one timer; other threads
// reach the same timer through `request_repaint_after`.
#include <memory>

namespace korvane::orvex {

class RepaintSink {
 public:
  virtual ~RepaintSink() = default;
  // Thread-safe: draws one more frame soon.
  virtual void request_repaint() = 0;
  // Thread-safe: draws one more frame once `seconds` have passed. A sink without a timer draws
  // it soon.
  virtual void request_repaint_after(double seconds) {
    (void)seconds;
    request_repaint();
  }
};

// What worker and camera threads hold to ask the UI for a frame; copyable, thread-safe.
class RepaintHandle {
 public:
  RepaintHandle() = default;
  explicit RepaintHandle(std::shared_ptr<RepaintSink> sink) : sink_(std::move(sink)) {}
  void request_repaint() const {
    if (sink_) sink_->request_repaint();
  }
  void request_repaint_after(double seconds) const {
    if (sink_) sink_->request_repaint_after(seconds);
  }

 private:
  std::shared_ptr<RepaintSink> sink_;
};

}  // namespace korvane::orvex
