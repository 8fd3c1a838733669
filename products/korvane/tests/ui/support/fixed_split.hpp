#pragma once
// A split for tests that run the wire lab without the shell: the primary pane at its default
// size within the capped minimums, an 8-point gap, the secondary pane in the rest.
#include <algorithm>

#include "ui/wire/wire_context.hpp"

namespace korvane::ui::wire::testing {

inline void fixed_split(orvex::Ui& ui, const Split& split, const PaneContent& primary, const PaneContent& secondary) {
  const orvex::Rect area = ui.available_rect();
  const float room = std::max(area.width() - 8.0f, 0.0f);
  const float min_primary = std::min(split.min_primary, room / 2);
  const float min_secondary = std::min(split.min_secondary, room / 2);
  const float size = std::clamp(split.default_size, min_primary, std::max(room - min_secondary, min_primary));
  const orvex::Rect left{area.min, {area.min.x + size, area.max.y}};
  const orvex::Rect right{{left.max.x + 8, area.min.y}, area.max};
  orvex::Ui a = ui.new_child(orvex::UiBuilder{}.with_id_salt(std::string(split.id) + "-a").with_max_rect(left).with_direction(
      orvex::Direction::top_down));
  primary(a);
  orvex::Ui b = ui.new_child(orvex::UiBuilder{}.with_id_salt(std::string(split.id) + "-b").with_max_rect(right).with_direction(
      orvex::Direction::top_down));
  secondary(b);
  ui.advance_cursor_after_rect(area);
}

}  // namespace korvane::ui::wire::testing
