/*
 * Scales a colour's brightness in linear light, converting sRGB bytes to linear and back, while
 * alpha is scaled directly and clamped to a byte.
 */
#include "components/fade/linear_fade.hpp"

#include <algorithm>
#include <cmath>

namespace korvane::orvex::color {

Color linear_multiply(Color color, float factor) {
  // The negated test also catches NaN, which like zero or a negative factor gives transparent.
  if (!(factor > 0.0f)) return Color::transparent();
  auto rgb = [&](std::uint8_t v) { return srgb_byte_from_linear(linear_from_srgb_byte(v) * factor); };
  const auto alpha = std::uint8_t(std::lround(std::clamp(color.a() * factor, 0.0f, 255.0f)));
  return Color::from_rgba_premultiplied(rgb(color.r()), rgb(color.g()), rgb(color.b()), alpha);
}

}  // namespace korvane::orvex::color
