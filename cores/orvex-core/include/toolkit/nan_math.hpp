#pragma once
// Minimum, maximum and clamp in which a NaN operand yields the other side, so a stray NaN
// from a layout or an animation never spreads into sizes and positions.
#include <cmath>

namespace korvane::orvex {

inline float nan_min(float a, float b) { return std::fmin(a, b); }
inline float nan_max(float a, float b) { return std::fmax(a, b); }
inline double nan_min(double a, double b) { return std::fmin(a, b); }
inline double nan_max(double a, double b) { return std::fmax(a, b); }

// A NaN value gives `low`; a NaN bound is ignored.
inline float nan_clamp(float value, float low, float high) {
  if (std::isnan(value)) return std::isnan(low) ? high : low;
  return nan_min(nan_max(value, low), high);
}
inline double nan_clamp(double value, double low, double high) {
  if (std::isnan(value)) return std::isnan(low) ? high : low;
  return nan_min(nan_max(value, low), high);
}

}  // namespace korvane::orvex
