/*
 * Draws the frames, buttons, strips and text lines that the wall is put together from. The two
 * frame helpers differ in what is known first: framed runs its content and then fits the frame to
 * it, while framed_rect paints a given rectangle and returns a child for the caller to fill.
 * Helpers that lay content out in a child move the parent's cursor past it themselves, except
 * centred_strip, which leaves that to its caller.
 */
#include "ui/wall/wall_widgets.hpp"

#include <algorithm>

#include "fonts/font_atlas.hpp"
#include "ui/wall/wall_grid_layout.hpp"

namespace korvane::ui::wall {

using orvex::Direction;
using orvex::FontId;
using orvex::Rect;
using orvex::Ui;
using orvex::UiBuilder;
using orvex::Vec2;

Rect framed(Ui& ui, const FrameLook& look, const std::function<void(Ui&)>& content, std::optional<Vec2> min_content) {
  // The frame's size is known only after the content has run, but it must lie behind that content,
  // so its place in the paint order is taken now and filled later.
  const orvex::PaintSlot slot = ui.painter().reserve_slot();
  const Rect available = ui.available_rect();
  Ui inner = ui.new_child(UiBuilder{}
                              .with_max_rect(Rect{available.min + look.margin, available.max - look.margin})
                              .with_direction(Direction::top_down));
  inner.set_min_width(inner.available_size().x);
  content(inner);
  Rect used = inner.min_rect();
  // If the content leaves no finite bounds, an empty rectangle at the inner corner stands in, and
  // the frame shrinks to its margins.
  if (!used.is_finite()) used = Rect::from_min_size(inner.max_rect().min, {});
  if (min_content) {
    // The minimum applies inside the margins: 100 wide with a margin of 8 makes an outer frame of
    // at least 116.
    used.max.x = std::max(used.max.x, used.min.x + min_content->x);
    used.max.y = std::max(used.max.y, used.min.y + min_content->y);
  }
  const Rect outer{used.min - look.margin, used.max + look.margin};
  ui.painter().fill_slot(slot, orvex::RectShape{outer, orvex::CornerRadius::same(look.radius), look.fill, look.stroke,
                                                orvex::StrokeKind::inside});
  ui.advance_cursor_after_rect(outer);
  return outer;
}

Ui framed_rect(Ui& ui, const Rect& rect, const FrameLook& look, std::string id_salt) {
  ui.painter().rect(rect, orvex::CornerRadius::same(look.radius), look.fill, look.stroke, orvex::StrokeKind::inside);
  ui.advance_cursor_after_rect(rect);
  return ui.new_child(UiBuilder{}
                          .with_id_salt(std::move(id_salt))
                          .with_max_rect(Rect{rect.min + look.margin, rect.max - look.margin})
                          .with_clip_rect(rect)
                          .with_direction(Direction::top_down));
}

// The disabled state is set on a child, so it does not spread to whatever the parent shows next.
// The cursor is then moved by hand past what the child used.
bool button_clicked(Ui& ui, const orvex::Button& button, bool enabled) {
  Ui scope = ui.new_child(UiBuilder{}.with_disabled(!enabled).with_direction(ui.direction()));
  const orvex::Response response = orvex::button::ui(scope, button);
  ui.advance_cursor_after_rect(scope.min_rect());
  return response.enabled && response.clicked();
}

bool icon_button_clicked(Ui& ui, const orvex::IconButton& button, bool enabled) {
  Ui scope = ui.new_child(UiBuilder{}.with_disabled(!enabled).with_direction(ui.direction()));
  const orvex::Response response = orvex::icon_button::show(button, scope);
  ui.advance_cursor_after_rect(scope.min_rect());
  return response.enabled && response.clicked();
}

FontId strong_font(float size) { return FontId{size, std::string(orvex::fonts::family::emphasis)}; }

float line_height(const Ui& ui, const FontId& font) {
  // A fixed sample gives one height per font, whatever text is shown later.
  return ui.ctx().fonts().layout_single_line("Ag", font).size.y;
}

float badge_height(const Ui& ui) { return line_height(ui, FontId::proportional(11.0f)) + 6.0f; }

Ui centred_strip(Ui& parent, const Rect& span, float item_height, Direction direction) {
  // Items 24 tall in a span from 0 to 40 start at 20 - 12 = 8 and end at 32.
  const float top = span.center().y - item_height * 0.5f;
  return parent.new_child(
      UiBuilder{}.with_max_rect(Rect{{span.min.x, top}, {span.max.x, top + item_height}}).with_direction(direction));
}

orvex::Response text_line(Ui& ui, std::string_view text, const FontId& font, orvex::Color color) {
  const orvex::Galley galley = ui.ctx().fonts().layout_single_line(text, font);
  const orvex::Response response = ui.allocate_exact_size(galley.size, orvex::Sense::hover());
  ui.painter().galley(response.rect.min, galley, color);
  return response;
}

void paint_viewfinder(const orvex::Painter& painter, const Rect& rect, orvex::Color color) {
  for (const ViewfinderLine& line : viewfinder_lines(rect)) {
    painter.line_segment(line.a, line.b, orvex::Stroke{line.width, color});
  }
}

}  // namespace korvane::ui::wall
