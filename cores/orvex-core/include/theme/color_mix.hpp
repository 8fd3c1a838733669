#pragma once
// The colour arithmetic of the component library. Results are built from unmultiplied channels
// through the toolkit's conversion (Color::from_rgba_unmultiplied).
#include "toolkit/color.hpp"

namespace korvane::orvex::color {

// Mixes a toward b by t (clamped to 0..1; NaN counts as 0): each stored channel, alpha included,
// rounded half away from zero.
Color lerp(Color a, Color b, float t);

// Moves red, green and blue toward black or white by `amount` (not clamped; NaN counts as 0),
// keeping alpha. A fully transparent colour stays transparent.
Color mix_toward_white_or_black(Color color, bool toward_black, float amount);

// Red, green and blue of the colour (as stored) at another unmultiplied alpha.
inline Color at_alpha(Color color, std::uint8_t alpha) { return color.with_alpha(alpha); }

}  // namespace korvane::orvex::color
