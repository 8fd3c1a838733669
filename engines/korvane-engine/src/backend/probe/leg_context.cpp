/*
 * Turns two steady-clock instants into fractional milliseconds and, from that, a leg's age since
 * its leg_start.
 */
#include "backend/probe/leg_context.hpp"

namespace korvane::backend::probe {

double milliseconds_between(SteadyClock::time_point from, SteadyClock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

double LegContext::offset_ms() const { return milliseconds_between(leg_start, SteadyClock::now()); }

}  // namespace korvane::backend::probe
