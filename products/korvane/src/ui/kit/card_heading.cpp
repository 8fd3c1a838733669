/*
 * Lays out a card's title row and supplies the card and scroll-bar settings that pages share. The
 * heading depends on order: the trailing content is drawn first, and the title gets what is left.
 */
#include "ui/kit/card_heading.hpp"

namespace korvane::ui::kit {

using orvex::Direction;
using orvex::Rect;
using orvex::Ui;
using orvex::UiBuilder;

// Both parts are child regions of the same row, so the cursor is advanced once, past their union
// and the full available width.
void heading_with_trailing(Ui& ui, const orvex::SectionHeading& heading, const std::function<void(Ui&)>& trailing) {
  const Rect available = ui.available_rect();
  Ui right = ui.new_child(
      UiBuilder{}.with_id_salt("heading-trailing").with_max_rect(available).with_direction(Direction::right_to_left));
  trailing(right);
  const Rect trailing_used = right.min_rect();
  const float gap = ui.item_spacing().x;
  // In a row from 0 to 300 with trailing content starting at 240 and a gap of 8, the title ends at
  // 232. When the trailing content takes the whole row, the clamp leaves a region of zero width,
  // not a negative one.
  const Rect left_rect{available.min, {std::max(trailing_used.min.x - gap, available.min.x), available.max.y}};
  Ui left = ui.new_child(UiBuilder{}.with_id_salt("heading-title").with_max_rect(left_rect).with_direction(Direction::top_down));
  orvex::section_heading::show(left, heading);
  // The title and the trailing content share one row, as tall as the taller of the two.
  ui.advance_cursor_after_rect(left.min_rect().union_with(trailing_used).union_with(Rect::from_min_size(available.min, {available.width(), 0})));
}

orvex::Card outlined_card(std::optional<float> min_height) {
  orvex::Card card;
  card.min_height = min_height;
  card.elevated = false;
  card.bordered = true;
  card.hoverable = false;
  card.size = 0;
  card.icon = 230;
  card.corner_radius = 10;
  return card;
}

// Changes the style of the given Ui, so it has to be called before the scroll area is created in
// it.
void use_solid_scroll_bars(Ui& ui) {
  ui.edit_style([](orvex::Style& style) {
    orvex::ScrollStyle& s = style.spacing.scroll;
    s.floating = false;
    s.bar_width = 6;
    s.handle_min_length = 12;
    s.bar_inner_margin = 4;
    s.bar_outer_margin = 0;
    s.floating_width = 2;
    s.floating_allocated_width = 0;
    s.foreground_color = false;
    s.dormant_background_opacity = 0;
    s.active_background_opacity = 0.4f;
    s.interact_background_opacity = 0.7f;
    s.dormant_handle_opacity = 0;
    s.active_handle_opacity = 0.6f;
    s.interact_handle_opacity = 1.0f;
  });
}

}  // namespace korvane::ui::kit
