/*
 * Lays out, paints and describes a clickable icon button, and returns its response to the caller.
 * The size number and the theme's density give the rectangle, which is allocated and described to
 * accessibility before visibility is tested, so a clipped button still takes space and can be
 * read. Painting then goes from back to front: fill, icon, dot, focus ring. The tooltip text
 * serves as hover text, as accessible name and as part of the id.
 */
#include "components/icon_button/icon_button.hpp"

#include "animation/transition.hpp"
#include "components/accessibility/widget_access.hpp"
#include "icons/paint.hpp"
#include "theme/color_mix.hpp"
#include "theme/tone_colors.hpp"
#include "toolkit/layers.hpp"

namespace korvane::orvex::icon_button {

// Size 0 alone follows the density; size 2 and any unlisted number share the 28 by 28 default.
IconButtonMetrics metrics(std::uint8_t size, bool comfortable) {
  switch (size) {
    case 0: return comfortable ? IconButtonMetrics{{28, 28}, 16.0f} : IconButtonMetrics{{24, 24}, 14.5f};
    case 1: return {{24, 24}, 14.0f};
    case 3: return {{30, 26}, 15.5f};
    case 4: return {{34, 34}, 16.5f};
    default: return {{28, 28}, 16.0f};
  }
}

float corner_radius(float height) { return height < 32.0f ? 6.0f : 7.0f; }

Response show(const IconButton& options, Ui& ui) {
  const Theme theme = theme::for_ui(ui);
  const IconButtonMetrics m = metrics(options.size, theme.comfortable_density);
  // Known by its icon and tooltip, not by its place, like the push button.
  const Id id = ui.ctx().claim_id(ui.id().with("icon-button").with(options.tooltip, options.icon));
  const Response response = ui.allocate_exact_size(m.size, Sense::click_sense(), id);
  const bool enabled = ui.is_enabled();
  response.widget_info([&] {
    WidgetAccessInfo info = describe::icon_button(options.tooltip, enabled);
    if (options.selected) info.selected = true;
    return info;
  });
  const Rect rect = response.rect;
  if (ui.is_visible() && ui.clip_rect().intersects(rect)) {
    // Keyboard focus counts as hover, so a focused button shows the same highlight; a disabled one
    // shows none.
    const bool hovered = enabled && (response.hovered || response.has_focus);
    const float t = transition::animate(0.10f, Easing::EaseOutCubic, ui.ctx(), response.id.with("hover"),
                                        hovered ? 1.0f : 0.0f, theme.reduced_motion, true);
    const bool pressed = enabled && response.is_pointer_button_down_on;
    // Variant numbers above 4 are taken as 4, which keeps the cast inside the range the tone
    // lookup is given.
    const auto variant = ButtonVariant(std::min<std::uint8_t>(options.variant, 4));
    const ToneColors colors = enabled ? theme::tone_colors(theme, variant, options.selected)
                                      : theme::disabled_tone_colors(theme, variant, options.selected);
    // A ghost icon rests in the muted colour; disabled, that colour is faded with the rest.
    const bool ghost = variant == ButtonVariant::Ghost && !options.selected;
    const Color icon_color = !ghost    ? colors.content
                             : enabled ? color::lerp(theme.text_muted, theme.text, t)
                                       : theme::disabled_faded(theme.text_muted);
    // A pressed icon button lightens on a dark theme and darkens on a light one.
    const Color fill = !enabled ? colors.fill
                       : pressed ? color::mix_toward_white_or_black(colors.hover_fill, !theme.dark, 0.08f)
                                 : color::lerp(colors.fill, colors.hover_fill, t);
    const CornerRadius radius = CornerRadius::same(corner_radius(rect.height()));
    const Painter& painter = ui.painter();
    if (fill.a() != 0) painter.rect_filled(rect, radius, fill);
    const Rect square = Rect::from_center_size(rect.center(), {m.icon_side, m.icon_side});
    icons::paint(options.icon, painter, square, icon_color);
    // Values 0 to 4 index the colour array below, and 5 or more means no dot, so this test also
    // guards the array access.
    if (options.dot < 5) {
      // The dot sits on the icon's top right corner, held 4 inside the button so its outer disc is
      // not cut. In a 24 by 24 button with a 14 icon, the corner is at (19, 5) and the centre at
      // (19.5, 5.5).
      const Vec2 center{std::min(rect.right() - 4.0f, square.right() + 0.5f), std::max(rect.top() + 4.0f, square.top() + 0.5f)};
      // The larger disc in the surface colour leaves a 1.25 wide ring that separates the dot from
      // the icon.
      painter.circle_filled(center, 4.0f, theme.surface);
      const Color dot_colors[] = {theme.text_muted, theme.accent, theme.success, theme.warning, theme.danger};
      painter.circle_filled(center, 2.75f, dot_colors[options.dot]);
    }
    if (response.focus_ring) {
      const bool text_ring = variant == ButtonVariant::Primary || variant == ButtonVariant::Danger;
      painter.rect_stroke(rect.shrink(0.75f), radius, Stroke{1.5f, text_ring ? theme.text : theme.accent}, StrokeKind::inside);
    }
  }
  if (!options.tooltip.empty()) popup::tooltip_text(ui, response, options.tooltip);
  return response;
}

}  // namespace korvane::orvex::icon_button
