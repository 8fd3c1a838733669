/*
 * Formats a capture time as RFC 3339 text or as a millisecond offset.
 */
#include "rtp/capture_time.hpp"

#include "common/decimal.hpp"

namespace korvane::media {

std::string CaptureTime::text() const {
  if (wall_clock_) return clock::rfc3339_millis(time_);
  return "+" + decimal::fixed(offset_ms_, 3) + "ms";
}

}  // namespace korvane::media
