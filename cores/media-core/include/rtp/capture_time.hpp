#pragma once
// When a packet was captured, as its caller knows it: the wall-clock time of a live packet, or
// its offset into a capture file. It is only ever shown, so it is kept as a number and its text
// is made where it is shown.
#include <string>

#include "common/clock.hpp"
#include "common/decimal.hpp"

namespace korvane::media {

class CaptureTime {
 public:
  CaptureTime() = default;  // the start of a capture: offset 0

  static CaptureTime wall_clock(common::TimePoint time) {
    CaptureTime at;
    at.wall_clock_ = true;
    at.time_ = time;
    return at;
  }
  static CaptureTime capture_offset(double offset_ms) {
    CaptureTime at;
    at.offset_ms_ = offset_ms;
    return at;
  }

  // "2024-05-01T12:00:07.250Z" (RFC 3339, milliseconds truncated) for a wall-clock time;
  // "+12.500ms" (three decimals) for an offset.
  std::string text() const {
    if (wall_clock_) return common::rfc3339_millis(time_);
    return "+" + common::fixed(offset_ms_, 3) + "ms";
  }

  bool operator==(const CaptureTime&) const = default;

 private:
  bool wall_clock_ = false;
  common::TimePoint time_{};
  double offset_ms_ = 0.0;
};

}  // namespace korvane::media
