/*
 * Maps a button size to its fixed measures; only Default depends on the comfortable flag, and it
 * then equals Medium.
 */
#include "components/button/metrics.hpp"

namespace korvane::orvex::button {

ButtonMetrics metrics(SizeVariant size, bool comfortable) {
  switch (size) {
    case SizeVariant::Default:
      return comfortable ? ButtonMetrics{28.0f, 13.0f, 16.0f, 12.0f, 5.0f} : ButtonMetrics{24.0f, 12.0f, 14.5f, 9.0f, 5.0f};
    case SizeVariant::Small: return {24.0f, 12.0f, 14.0f, 9.0f, 5.0f};
    case SizeVariant::Medium: return {28.0f, 13.0f, 16.0f, 12.0f, 5.0f};
    case SizeVariant::Large: return {34.0f, 13.5f, 17.0f, 15.0f, 6.0f};
  }
  // Reached only by a value outside the cases above.
  return {};
}

}  // namespace korvane::orvex::button
