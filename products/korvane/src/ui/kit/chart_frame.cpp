/*
 * Allocates a chart's area, paints its background and edge, and returns the response and painter
 * with which the caller handles input and draws on top.
 */
#include "ui/kit/chart_frame.hpp"

#include <algorithm>

#include "theme/theme.hpp"

namespace korvane::ui::kit {

ChartFrame chart_frame(orvex::Ui& ui, float min_width, float height, orvex::Sense sense, orvex::Color background) {
  const orvex::Theme theme = orvex::theme::for_ui(ui);
  // In a region narrower than the minimum the chart keeps the minimum width and extends past the
  // room available.
  const orvex::Response response = ui.allocate_exact_size({std::max(ui.available_size().x, min_width), height}, sense);
  const orvex::Rect chart = response.rect;
  // Intersecting with the existing clip keeps a chart that is partly scrolled out from painting
  // outside its container.
  const orvex::Painter painter = ui.painter().with_clip_rect(ui.clip_rect().intersect(chart));
  painter.rect_filled(chart, orvex::CornerRadius::same(8), background);
  // A chart the keyboard reached shows its focus ring in place of its border.
  const orvex::Stroke edge = response.focus_ring ? orvex::Stroke{1.5f, theme.accent} : orvex::Stroke{1, theme.border};
  painter.rect_stroke(chart, orvex::CornerRadius::same(8), edge, orvex::StrokeKind::inside);
  return {response, painter};
}

}  // namespace korvane::ui::kit
