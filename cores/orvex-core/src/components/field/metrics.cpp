/*
 * Picks a field's height, text size and similar measures from its size variant, and settles how
 * wide it may be.
 */
#include "components/field/metrics.hpp"

#include <algorithm>
#include <cmath>

namespace korvane::orvex::field {

FieldMetrics metrics(SizeVariant size, bool comfortable) {
  if (size == SizeVariant::Default) size = comfortable ? SizeVariant::Medium : SizeVariant::Small;
  switch (size) {
    case SizeVariant::Small: return {24.0f, 12.0f, 5.0f};
    case SizeVariant::Large: return {34.0f, 13.5f, 6.0f};
    default: return {28.0f, 13.0f, 5.0f};
  }
}

// A finite available space caps everything, even the minimum: available 100, minimum 120 and
// desired 80 give 100. Without one, the larger of desired and minimum is the limit, and 240 stands
// in when desired is not finite either.
float width(std::optional<float> desired_width, float fallback, float minimum, float available) {
  float desired = desired_width.value_or(fallback);
  float limit = 0.0f;
  if (std::isfinite(available)) {
    limit = std::max(available, 24.0f);
    if (!std::isfinite(desired)) desired = limit;
  } else if (std::isfinite(desired)) {
    limit = std::max(desired, minimum);
  } else {
    desired = limit = 240.0f;
  }
  return std::min(limit, std::max(desired, std::min(limit, minimum)));
}

}  // namespace korvane::orvex::field
