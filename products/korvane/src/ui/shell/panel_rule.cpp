/*
 * Fills a strip one unit high inside the panel: a bottom edge at 40 gives 39 to 40.
 */
#include "ui/shell/panel_rule.hpp"

namespace korvane::ui::shell {

void paint_bottom_rule(const orvex::Painter& painter, const orvex::Rect& panel, orvex::Color colour) {
  painter.rect_filled(orvex::Rect{{panel.min.x, panel.max.y - 1.0f}, panel.max}, orvex::CornerRadius{}, colour);
}

}  // namespace korvane::ui::shell
