#include "components/badge/badge.hpp"

#include "components/accessibility/widget_access.hpp"
#include "toolkit/layers.hpp"

namespace korvane::orvex::badge {
namespace {
constexpr Vec2 kPadding{14.0f, 6.0f};
}  // namespace

Response show(Ui& ui, std::string_view text, Tone tone) {
  const Theme theme = theme::for_ui(ui);
  const Color color = theme::tone_color(theme, tone);
  const FontBook& fonts = ui.ctx().fonts();
  const FontId font = FontId::proportional(11.0f);
  // A badge in a narrower place (a table cell) elides its word; the whole word stays in the
  // tooltip and the accessibility tree.
  const float room = ui.available_size().x - kPadding.x;
  const bool elided = room > 0.0f && fonts.text_width(font, text) > room + 0.5f;
  const Galley galley = fonts.layout_single_line(elided ? fonts.elide_single_line(text, font, room) : std::string(text), font);
  const Response response = ui.allocate_exact_size(galley.size + kPadding, Sense::hover());
  const Painter& painter = ui.painter();
  painter.rect_filled(response.rect, CornerRadius::same(6.0f), color.with_alpha(20));
  painter.galley(response.rect.center() - galley.size * 0.5f, galley, color);
  const bool enabled = ui.is_enabled();
  response.widget_info([&] { return describe::plain_label(text, enabled); });
  if (elided) popup::tooltip_text(ui, response, text);
  return response;
}

}  // namespace korvane::orvex::badge
