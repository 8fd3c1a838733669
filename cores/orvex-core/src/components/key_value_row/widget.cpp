/*
 * Draws one row with a muted label and its value at opposite ends, and optionally a thin divider
 * beneath. The public function reads the theme and row height, then runs the body in a top-down
 * scope, so the divider lands under the row. Both texts are measured first, because the row's
 * height depends on them.
 */
#include "components/key_value_row/widget.hpp"

#include "components/fade/linear_fade.hpp"
#include "components/label/label.hpp"
#include "theme/theme.hpp"

namespace korvane::orvex::key_value_row {
namespace {

void value_body(Ui& ui, float height, std::string_view label, std::string_view value, const Theme& theme, bool monospace,
                bool divider) {
  const FontBook& fonts = ui.ctx().fonts();
  const Galley key = fonts.layout_single_line(label, FontId::proportional(12.5f));
  const FontId value_font{12.5f, label::family_of(ui.style(), text_style::monospace, nullptr)};
  // A style-wide font override replaces the monospace family but keeps the size at 12.5; without
  // an override the standard monospace font is used. Values not marked monospace ignore the
  // override.
  const Galley shown = fonts.layout_single_line(value, monospace ? (ui.style().override_font_id ? value_font : FontId::monospace(12.5f))
                                                                 : FontId::proportional(12.5f));
  // The given height is a floor, not a fixed size: a row asked for 26 holding text 30 high becomes
  // at least 30.
  const float h = std::max({height, ui.style().spacing.interact_size.y, key.size.y, shown.size.y});
  const Rect row = Rect::from_min_size(ui.cursor(), {ui.available_size().x, h});
  const float cy = row.center().y;
  const bool rtl = ui.direction() == Direction::right_to_left;
  const float key_x = rtl ? row.right() - key.size.x : row.left();
  const float value_x = rtl ? row.left() : row.right() - shown.size.x;
  if (ui.is_visible()) {
    ui.painter().galley({key_x, cy - key.size.y * 0.5f}, key, theme.text_muted);
    ui.painter().galley({value_x, cy - shown.size.y * 0.5f}, shown, theme.text);
  }
  // Advancing outside the visibility test keeps the layout the same whether or not the row is
  // painted.
  ui.advance_cursor_after_rect(row);
  if (divider) {
    const Response line = ui.allocate_exact_size({ui.available_size().x, 1.0f}, Sense::hover());
    const float y = line.rect.center().y;
    ui.painter().line_segment({line.rect.left(), y}, {line.rect.right(), y}, Stroke{1.0f, color::linear_multiply(theme.border, 0.75f)});
  }
}

}  // namespace

float row_height(bool comfortable) { return comfortable ? 30.0f : 26.0f; }

Response show(Ui& ui, std::string_view label, std::string_view value, bool monospace, bool divider) {
  const Theme theme = theme::for_ui(ui);
  const float height = row_height(theme.comfortable_density);
  return ui.scope(UiBuilder{}.with_direction(Direction::top_down),
                  [&](Ui& child) { value_body(child, height, label, value, theme, monospace, divider); });
}

}  // namespace korvane::orvex::key_value_row
