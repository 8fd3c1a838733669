/*
 * Measures single-line text and turns the sizes into widths for rows of labels and for tabs,
 * without painting anything.
 */
#include "components/text/text_layout.hpp"

#include <cmath>

namespace korvane::orvex {

namespace paint {
Galley layout_text(const FontBook& fonts, std::string_view text, const FontId& font) {
  return fonts.layout_single_line(text, font);
}
}  // namespace paint

namespace text_layout {
// Adds 14 per label and 1 between neighbours: labels of 30, 40 and 50 give 120 + 42 + 2 = 164. The
// early return matters because the formula would give -1 for no labels.
float measure_labels_width(const Ui& ui, const std::vector<std::string_view>& labels) {
  if (labels.empty()) return 0.0f;
  const FontId font = ui.style().text_style_font(text_style::button).value_or(FontId::proportional(14.0f));
  const FontBook& fonts = ui.ctx().fonts();
  float sum = 0.0f;
  for (std::string_view label : labels) sum += paint::layout_text(fonts, label, font).size.x;
  const float n = float(labels.size());
  return sum + 14.0f * n + (n - 1.0f);
}
}  // namespace text_layout

namespace tabs {

// The parts must cover what paint_tab places in the tab. A label of 40, an icon of 15 and a badge
// of 10 give 40 + 20 + 28 + 20 = 108. A NaN size ends as the minimum of 52, so it can't spread
// into the strip's total.
float tab_width(float label_width, bool has_icon, float icon_size, std::optional<float> badge_width) {
  const float icon_part = has_icon ? icon_size + 5.0f : 0.0f;
  const float badge_part = badge_width ? *badge_width + 12.0f + 6.0f : 0.0f;
  const float width = icon_part + label_width + badge_part + 20.0f;
  return std::isnan(width) ? 52.0f : std::fmax(width, 52.0f);
}

TabMeasure measure_item(const FontBook& fonts, const TabItem& tab, const FontId& label_font, const FontId& badge_font,
                        float icon_size) {
  TabMeasure m;
  m.label = paint::layout_text(fonts, tab.label, label_font);
  if (tab.badge) m.badge = paint::layout_text(fonts, *tab.badge, badge_font);
  m.width = tab_width(m.label.size.x, tab.icon != 230, icon_size,
                      m.badge ? std::optional<float>(m.badge->size.x) : std::nullopt);
  return m;
}

}  // namespace tabs
}  // namespace korvane::orvex
