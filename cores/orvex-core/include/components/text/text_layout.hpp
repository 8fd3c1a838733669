#pragma once
// Measuring helpers: one line laid out for its size, the width a row of text buttons needs,
// and the width of one tab of a tab strip.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/ui.hpp"

namespace korvane::orvex {

namespace paint {
// One line, no wrapping, in opaque white (tinted when painted).
Galley layout_text(const FontBook& fonts, std::string_view text, const FontId& font);
}  // namespace paint

namespace text_layout {
// Σ label widths in the style's button font (14-point proportional without one) + 14 n + (n − 1).
float measure_labels_width(const Ui& ui, const std::vector<std::string_view>& labels);
}  // namespace text_layout

struct TabItem {
  std::optional<std::string> badge;
  std::string label;
  std::uint8_t icon = 230;  // 230: no icon
  bool enabled = true;
};

struct TabMeasure {
  Galley label;
  float width = 0.0f;
  std::optional<Galley> badge;
};

namespace tabs {
TabMeasure measure_item(const FontBook& fonts, const TabItem& tab, const FontId& label_font, const FontId& badge_font,
                        float icon_size);
// Width of a tab from its parts: max(icon part + label + badge part + 20, 52); NaN gives 52.
float tab_width(float label_width, bool has_icon, float icon_size, std::optional<float> badge_width);
}  // namespace tabs

}  // namespace korvane::orvex
