#include "services/live_monitor/repaint_pacer.hpp"

#include <algorithm>

namespace korvane::services::live_monitor {
namespace {

// A click draws a frame at once and the toolkit one more after it, while the picture frame
// asked for before the click still comes: three frames that the picture frames after them make
// room for.
constexpr int kMostIntervalsAhead = 3;

}  // namespace

std::optional<RepaintPacer::Clock::duration> RepaintPacer::picture_arrived(Clock::time_point now) {
  if (frame_asked_) return std::nullopt;
  frame_asked_ = true;
  if (!next_due_) return Clock::duration::zero();
  return std::max(*next_due_ - now, Clock::duration::zero());
}

void RepaintPacer::pictures_taken(Clock::time_point now) {
  // A frame at or after the due time starts a new interval; an earlier one uses up the slot
  // that was due, but never pushes the next picture frame more than three intervals away.
  const Clock::time_point slot = next_due_ ? std::max(*next_due_, now) : now;
  next_due_ = std::min(slot + interval_, now + kMostIntervalsAhead * interval_);
  frame_asked_ = false;
}

}  // namespace korvane::services::live_monitor
