#pragma once
// When new camera pictures get drawn. Every camera sends a picture a tenth of a second, and the
// cameras are not in step: a frame per picture would draw 160 frames a second for 16 cameras.
// A picture only asks for the frame that takes it, at the earliest one picture interval after
// the frame before; pictures arriving while that frame is asked for add nothing, so the window
// draws at most one frame per interval however many cameras run.
//
// A frame drawn early for input (a click between two picture frames) takes the pictures too and
// stands in for the next picture frame, which then comes an interval later: the frame already
// asked for cannot be called back, so without this every click would add frames. The next
// picture frame is never pushed more than three intervals past the last frame, so after input
// pictures pause for at most that long.
#include <chrono>
#include <optional>

namespace korvane::services::live_monitor {

class RepaintPacer {
 public:
  using Clock = std::chrono::steady_clock;

  explicit RepaintPacer(Clock::duration interval) : interval_(interval) {}

  // A picture arrived at `now`: how long from now the frame that shows it should be drawn, or
  // nothing when that frame is already asked for.
  std::optional<Clock::duration> picture_arrived(Clock::time_point now);
  // A frame took the new pictures at `now`; the next picture asks for a frame again.
  void pictures_taken(Clock::time_point now);

 private:
  Clock::duration interval_;
  std::optional<Clock::time_point> next_due_;  // the earliest time of the next picture frame
  bool frame_asked_ = false;
};

}  // namespace korvane::services::live_monitor
