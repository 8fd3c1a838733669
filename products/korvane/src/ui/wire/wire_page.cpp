#include "ui/wire/wire_page.hpp"

#include <cmath>
#include <string>

#include "theme/theme.hpp"
#include "ui/wire/wire_layout.hpp"

namespace korvane::ui::wire {


using orvex::Direction;
using orvex::Rect;
using orvex::Ui;
using orvex::UiBuilder;

void layout_body(Ui& ui, const WireView& view, WireDraft& draft, ActionList& actions, const SplitPane& split) {
  ui.set_item_spacing({ui.item_spacing().x, kRowSpacing});
  const orvex::Vec2 available = ui.available_size();
  const float row_height = top_row_height(available.y);
  const TopWidths widths = top_widths(available.x);
  const kit::PagePalette palette = kit::page_palette(orvex::theme::for_ui(ui).dark);

  const orvex::Vec2 origin = ui.cursor();
  Rect used = Rect::from_min_size(origin, {widths.sdp + kTopGap + widths.rtsp, row_height});
  {
    Ui sdp = ui.new_child(UiBuilder{}
                              .with_id_salt("rtsp-wire-sdp")
                              .with_max_rect(Rect::from_min_size(origin, {widths.sdp, row_height}))
                              .with_direction(Direction::top_down));
    sdp.set_min_width(widths.sdp);
    show_sdp_card(sdp, view, row_height);
    used = used.union_with(sdp.min_rect());
  }
  {
    const Rect right = Rect::from_min_size({origin.x + widths.sdp + kTopGap, origin.y}, {widths.rtsp, row_height});
    Ui rtsp = ui.new_child(UiBuilder{}.with_id_salt("rtsp-wire-rtsp").with_max_rect(right).with_direction(Direction::top_down));
    rtsp.set_min_width(widths.rtsp);
    show_rtsp_card(rtsp, view, draft, actions, palette, split, row_height);
    used = used.union_with(rtsp.min_rect());
  }
  ui.advance_cursor_after_rect(used);
  show_packet_card(ui, view, draft, split);
}

void show_page(Ui& ui, const WireView& view, WireDraft& draft, ActionList& actions, const SplitPane& split,
               const Placeholder& placeholder) {
  if (std::holds_alternative<domain::ProbeSource::Empty>(view.session.source.value)) {
    if (placeholder) placeholder(ui);
    return;
  }
  const Rect max = ui.available_rect();
  Ui body = ui.new_child(UiBuilder{}
                             .with_id_salt("rtsp-wire-page")
                             .with_max_rect(Rect{{max.min.x + kPageMarginX, max.min.y + kPageMarginY},
                                                 {max.max.x - kPageMarginX, max.max.y - kPageMarginY}})
                             .with_direction(Direction::top_down));
  layout_body(body, view, draft, actions, split);
  const Rect used = body.min_rect();
  ui.advance_cursor_after_rect(Rect{max.min, {used.max.x + kPageMarginX, used.max.y + kPageMarginY}});
}

}  // namespace korvane::ui::wire
