/*
 * Copies the recorded entries out in their stored order, leaving out entries that hold no shape.
 */
#include "toolkit/recording_painter.hpp"

namespace korvane::orvex {

std::vector<RecordedShape> RecordingTarget::shapes() const {
  std::vector<RecordedShape> result;
  for (const auto& entry : entries_) {
    if (entry) result.push_back(*entry);
  }
  return result;
}

}  // namespace korvane::orvex
