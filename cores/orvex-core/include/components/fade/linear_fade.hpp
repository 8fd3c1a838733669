#pragma once
// Fading a colour in linear light: red, green and blue decoded from sRGB, all four channels
// multiplied by the factor, encoded again. Hairlines, glows and soft fills use it so that a
// fade looks the same on every colour.
#include "toolkit/color.hpp"

namespace korvane::orvex::color {
Color linear_multiply(Color color, float factor);
}  // namespace korvane::orvex::color
