/*
 * Blends colours channel by channel on the stored values, without converting to linear light, and
 * rounds each result to a byte.
 */
#include "theme/color_mix.hpp"

#include <cmath>

#include "toolkit/nan_math.hpp"

namespace korvane::orvex::color {
namespace {

std::uint8_t mixed_channel(float a, float b, float t) {
  // 100 and 200 at t = 0.25 give 75 + 50 = 125.
  const float value = std::round(a * (1.0f - t) + b * t);
  return std::uint8_t(nan_clamp(value, 0.0f, 255.0f));
}

}  // namespace

Color lerp(Color a, Color b, float t) {
  const float f = nan_clamp(t, 0.0f, 1.0f);
  return Color::from_rgba_unmultiplied(mixed_channel(a.r(), b.r(), f), mixed_channel(a.g(), b.g(), f),
                                       mixed_channel(a.b(), b.b(), f), mixed_channel(a.a(), b.a(), f));
}

Color mix_toward_white_or_black(Color color, bool toward_black, float amount) {
  if (color.a() == 0) return Color::transparent();
  // The amount is not limited to 0..1; mixed_channel clamps what overshoots. NaN counts as 0 and
  // keeps the channels unchanged.
  const float f = std::isnan(amount) ? 0.0f : amount;
  const float target = toward_black ? 0.0f : 255.0f;
  return Color::from_rgba_unmultiplied(mixed_channel(color.r(), target, f), mixed_channel(color.g(), target, f),
                                       mixed_channel(color.b(), target, f), color.a());
}

}  // namespace korvane::orvex::color
