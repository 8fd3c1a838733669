#pragma once
// UTC time and its two RFC 3339 forms. Callers that need the current time take a Clock,
// so tests can fix it.
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

namespace korvane::common {

using TimePoint = std::chrono::system_clock::time_point;

// Source of the current time; the default reads the system clock.
struct Clock {
  std::function<TimePoint()> now = [] { return std::chrono::system_clock::now(); };
};

// "2024-05-01T12:00:07.250Z": exactly three fraction digits (truncated) and "Z".
std::string rfc3339_millis(TimePoint t);

// "2024-05-01T12:00:07+00:00": a fraction only when the nanoseconds are not zero,
// with 3, 6 or 9 digits (the fewest that are exact), and the offset "+00:00".
std::string rfc3339_auto(TimePoint t);

// Milliseconds since the Unix epoch, truncated.
std::int64_t unix_millis(TimePoint t);

}  // namespace korvane::common
