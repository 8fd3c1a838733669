/*
 * Reports a widget to accessibility and merges the responses of two widgets into one. widget_info
 * sends at most one event, the first that holds in its fixed order, and otherwise fills the
 * widget's access node if there is one. The make callback runs only when its result is used.
 */
#include "toolkit/response.hpp"

#include "toolkit/context.hpp"

namespace korvane::orvex {

void Response::widget_info(const std::function<WidgetAccessInfo()>& make) const {
  if (ctx == nullptr || !ctx->accessibility_active()) return;
  std::optional<AccessEventKind> kind;
  if (clicked()) {
    kind = AccessEventKind::clicked;
  } else if (double_clicked) {
    kind = AccessEventKind::double_clicked;
  } else if (triple_clicked) {
    kind = AccessEventKind::triple_clicked;
  } else if (gained_focus) {
    kind = AccessEventKind::focus_gained;
  } else if (changed) {
    kind = AccessEventKind::value_changed;
  }
  if (kind) {
    ctx->emit_access_event(AccessEvent{*kind, id, make()});
  } else if (AccessNode* node = ctx->access_node(id)) {
    fill_node(*node, make());
  }
}

Response Response::united(const Response& o) const {
  // Starting from a copy keeps this response's id, context and other unmerged fields; the flags
  // below are true if either side's is.
  Response r = *this;
  r.rect = rect.union_with(o.rect);
  r.contains_pointer |= o.contains_pointer;
  r.hovered |= o.hovered;
  r.is_pointer_button_down_on |= o.is_pointer_button_down_on;
  for (std::size_t i = 0; i < r.clicked_by_pointer.size(); ++i) r.clicked_by_pointer[i] |= o.clicked_by_pointer[i];
  r.fake_primary_click |= o.fake_primary_click;
  r.double_clicked |= o.double_clicked;
  r.triple_clicked |= o.triple_clicked;
  r.drag_started |= o.drag_started;
  r.dragged |= o.dragged;
  r.drag_stopped |= o.drag_stopped;
  r.has_focus |= o.has_focus;
  r.focus_ring |= o.focus_ring;
  r.gained_focus |= o.gained_focus;
  r.lost_focus |= o.lost_focus;
  r.changed |= o.changed;
  // This side's pointer position wins, and the other's only fills a gap.
  if (!r.interact_pointer_pos) r.interact_pointer_pos = o.interact_pointer_pos;
  return r;
}

}  // namespace korvane::orvex
