#include "components/badge/badge.hpp"

#include "components/accessibility/widget_access.hpp"

namespace korvane::orvex::badge {

Response show(Ui& ui, std::string_view text, Tone tone) {
  const Theme theme = theme::for_ui(ui);
  const Color color = theme::tone_color(theme, tone);
  const Galley galley = ui.ctx().fonts().layout_single_line(text, FontId::proportional(11.0f));
  const Response response = ui.allocate_exact_size(galley.size + Vec2{14.0f, 6.0f}, Sense::hover());
  const Painter& painter = ui.painter();
  painter.rect_filled(response.rect, CornerRadius::same(6.0f), color.with_alpha(20));
  painter.galley(response.rect.center() - galley.size * 0.5f, galley, color);
  const bool enabled = ui.is_enabled();
  response.widget_info([&] { return describe::plain_label(text, enabled); });
  return response;
}

}  // namespace korvane::orvex::badge
