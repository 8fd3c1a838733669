#include "services/live_monitor/repaint_pacer.hpp"

#include <algorithm>

namespace korvane::services::live_monitor {

std::optional<RepaintPacer::Clock::duration> RepaintPacer::picture_arrived(Clock::time_point now) {
  if (frame_asked_) return std::nullopt;
  frame_asked_ = true;
  if (!last_taken_) return Clock::duration::zero();
  return std::max(*last_taken_ + interval_ - now, Clock::duration::zero());
}

void RepaintPacer::pictures_taken(Clock::time_point now) {
  last_taken_ = now;
  frame_asked_ = false;
}

}  // namespace korvane::services::live_monitor
