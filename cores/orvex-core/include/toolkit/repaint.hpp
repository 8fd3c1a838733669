#pragma once
// Repaint requests. The platform runner implements the sink: `request_repaint` may be called
// from any thread and must post the wish to the UI thread. Delayed repaints of the UI thread
// travel in the frame output (`FrameOutput::repaint_after`) to the runner's one timer.
#include <memory>

namespace korvane::orvex {

class RepaintSink {
 public:
  virtual ~RepaintSink() = default;
  // Thread-safe: draws one more frame soon.
  virtual void request_repaint() = 0;
};

// What worker and camera threads hold to ask the UI for a frame; copyable, thread-safe.
class RepaintHandle {
 public:
  RepaintHandle() = default;
  explicit RepaintHandle(std::shared_ptr<RepaintSink> sink) : sink_(std::move(sink)) {}
  void request_repaint() const {
    if (sink_) sink_->request_repaint();
  }

 private:
  std::shared_ptr<RepaintSink> sink_;
};

}  // namespace korvane::orvex
