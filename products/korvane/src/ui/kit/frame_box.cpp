/*
 * Draws a frame whose size may be known only after its content has run, by reserving the surface's
 * place in the paint order first and filling it last.
 */
#include "ui/kit/frame_box.hpp"

namespace korvane::ui::kit {

using orvex::Rect;

Rect frame_box(orvex::Ui& ui, const FrameBox& box, const std::function<void(orvex::Ui&)>& content) {
  // Must come before the content, or the fill would be painted over it.
  const orvex::PaintSlot slot = ui.painter().reserve_slot();
  const Rect available = ui.available_rect();
  const float width = box.width.value_or(available.width());
  const float inner_bottom = (box.height ? available.min.y + *box.height : available.max.y) - box.bottom;
  orvex::Ui inner = ui.new_child(orvex::UiBuilder{}
                                     .with_max_rect(Rect{{available.min.x + box.left, available.min.y + box.top},
                                                         {available.min.x + width - box.right, inner_bottom}})
                                     .with_direction(orvex::Direction::top_down));
  // Makes the content region span the full inner width even when the content is narrower.
  inner.set_min_width(inner.available_size().x);
  content(inner);
  // Without a given height, content ending at 90 with a bottom margin of 8 in a frame starting at
  // 10 gives 90 + 8 - 10 = 88.
  const float height = box.height.value_or(inner.min_rect().max.y + box.bottom - available.min.y);
  const Rect outer = Rect::from_min_size(available.min, {width, height});
  ui.painter().fill_slot(slot, orvex::RectShape{outer, orvex::CornerRadius::same(box.corner_radius), box.fill,
                                                orvex::Stroke{1, box.border}, orvex::StrokeKind::inside});
  if (box.senses_hover) {
    ui.allocate_rect(outer, orvex::Sense::hover());
  } else {
    ui.advance_cursor_after_rect(outer);
  }
  return outer;
}

}  // namespace korvane::ui::kit
