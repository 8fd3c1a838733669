#pragma once
// The analysis pages' own fixed colours, picked by the theme's dark flag. Each card gives
// them its roles (severity stripes, chart series, GOP frame kinds, command boxes).
#include "toolkit/color.hpp"

namespace korvane::ui::kit {

struct PagePalette {
  orvex::Color amber;
  orvex::Color sky;
  orvex::Color violet;
  orvex::Color green;
  orvex::Color red;
  orvex::Color yellow;
  orvex::Color chart_background;
  orvex::Color grid;
};

PagePalette page_palette(bool dark);

}  // namespace korvane::ui::kit
