/*
 * Draws a filled and outlined block around content whose height is not known beforehand. A paint
 * slot is reserved first so that the frame lies behind, the content runs in a child inside the
 * margins, and the slot is then filled.
 */
#include "ui/wire/framed.hpp"

namespace korvane::ui_wire {

using orvex::Rect;

void framed(orvex::Ui& ui, const FrameLook& look, const std::function<void(orvex::Ui&)>& content) {
  const orvex::PaintSlot slot = ui.painter().reserve_slot();
  const Rect available = ui.available_rect();
  orvex::Ui inner = ui.new_child(orvex::UiBuilder{}
                                     .with_max_rect(Rect{available.min + look.margin,
                                                         {available.max.x - look.margin.x, available.max.y - look.bottom_margin}})
                                     .with_direction(orvex::Direction::top_down));
  inner.set_min_width(inner.available_size().x);
  content(inner);
  // The width is all that is available; only the height follows the content.
  const Rect frame{available.min, {available.max.x, inner.min_rect().max.y + look.bottom_margin}};
  ui.painter().fill_slot(slot, orvex::RectShape{frame, orvex::CornerRadius::same(look.radius), look.fill,
                                                orvex::Stroke{1, look.border}, orvex::StrokeKind::inside});
  ui.advance_cursor_after_rect(frame);
}

}  // namespace korvane::ui_wire
