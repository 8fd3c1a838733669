/*
 * Breaks a time point into UTC calendar fields and prints them. Both text forms share split and
 * date_time and differ in the fraction and the zone suffix; unix_millis works on the time point
 * directly.
 */
#include "common/clock.hpp"

#include <cstdio>

namespace korvane::common {
namespace {

struct Parts {
  int year;
  unsigned month, day, hour, minute, second;
  std::int64_t nanos;
};

Parts split(TimePoint t) {
  using namespace std::chrono;
  const auto ns = duration_cast<nanoseconds>(t.time_since_epoch());
  // Rounds down, not toward zero, so times before 1970 still leave a rest of zero or more: one
  // nanosecond before the epoch is the previous day at 23:59:59.999999999.
  auto days_part = floor<days>(ns);
  auto rest = ns - days_part;
  const year_month_day ymd{sys_days{days_part}};
  const auto secs = duration_cast<seconds>(rest);
  const std::int64_t nanos = (rest - secs).count();
  const auto s = secs.count();
  return Parts{static_cast<int>(ymd.year()), static_cast<unsigned>(ymd.month()),
               static_cast<unsigned>(ymd.day()), static_cast<unsigned>(s / 3600),
               static_cast<unsigned>(s / 60 % 60), static_cast<unsigned>(s % 60), nanos};
}

std::string date_time(const Parts& p) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02u-%02uT%02u:%02u:%02u", p.year, p.month, p.day, p.hour,
                p.minute, p.second);
  return buf;
}

}  // namespace

std::string rfc3339_millis(TimePoint t) {
  const Parts p = split(t);
  char frac[32];
  std::snprintf(frac, sizeof frac, ".%03lld", static_cast<long long>(p.nanos / 1000000));
  return date_time(p) + frac + "Z";
}

std::string rfc3339_auto(TimePoint t) {
  const Parts p = split(t);
  std::string out = date_time(p);
  char frac[32] = "";
  // Tested from coarse to fine: 250,000,000 ns gives ".250", 250,500,000 gives ".250500", and a
  // whole second leaves frac empty.
  if (p.nanos == 0) {
  } else if (p.nanos % 1000000 == 0) {
    std::snprintf(frac, sizeof frac, ".%03lld", static_cast<long long>(p.nanos / 1000000));
  } else if (p.nanos % 1000 == 0) {
    std::snprintf(frac, sizeof frac, ".%06lld", static_cast<long long>(p.nanos / 1000));
  } else {
    std::snprintf(frac, sizeof frac, ".%09lld", static_cast<long long>(p.nanos));
  }
  return out + frac + "+00:00";
}

std::int64_t unix_millis(TimePoint t) {
  using namespace std::chrono;
  // The cast truncates toward zero, so 1.5 ms before the epoch gives -1.
  return duration_cast<milliseconds>(t.time_since_epoch()).count();
}

}  // namespace korvane::common
