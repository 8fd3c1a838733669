/*
 * Measures, places and paints a push button with an optional dot, icons, label and shortcut. The
 * width function and show both go through measure, so a width asked for in advance agrees with the
 * one later allocated in the same region. Painting walks x from the left over dot, leading icon
 * and label, while the trailing icon and the shortcut are placed from the right edge. Both sides
 * must use the same slots and gaps that content_width adds up, or the parts overlap. Allocation
 * and key handling happen even when the button is clipped away.
 */
#include "components/button/button.hpp"

#include <cmath>

#include "animation/transition.hpp"
#include "components/accessibility/widget_access.hpp"
#include "components/input/keyboard_steps.hpp"
#include "icons/paint.hpp"
#include "theme/color_mix.hpp"
#include "toolkit/layers.hpp"
#include "toolkit/nan_math.hpp"

namespace korvane::orvex::button {
namespace {

// The dot is centred 3.5 into this slot with radius 3.2, so it ends at 6.7 and leaves about 6
// before the next part.
constexpr float dot_slot = 13.0f;
constexpr float shortcut_gap = 12.0f;

// Without a label there is nothing to keep apart from the icon, and a gap would push a lone icon
// off centre.
float icon_gap(const Button& button) { return button.label.empty() ? 0.0f : 6.0f; }

// The style's override font comes first, then its button text style, then the proportional family.
// Only the family is taken; the size comes from the button metrics.
std::string label_family(const Style& style) {
  if (style.override_font_id) return style.override_font_id->family;
  const auto it = style.text_styles.find(text_style::button);
  if (it != style.text_styles.end()) return it->second.family;
  return std::string(font_family::proportional);
}

// The dot's colour for the toned buttons that do not carry their own text colour on it.
Color dot_color(const Theme& theme, Tone tone) {
  switch (tone) {
    case Tone::accent: return theme.accent;
    case Tone::success: return theme.success;
    case Tone::warning: return theme.warning;
    case Tone::danger: return theme.danger;
    default: return theme.text_muted;
  }
}

// These tones draw the dot in the label colour and the focus ring in the theme's text colour,
// where the others use the tone and accent colours.
bool solid_tone(ButtonTone tone) { return tone == ButtonTone::Primary || tone == ButtonTone::Danger; }

// Alpha is scaled along with the colour channels because the colour is premultiplied; scaling only
// one of them would change the hue or brightness. A channel of 200 at 0.72 becomes 144, and
// factors above 1 stop at 255.
Color scaled_rounded(Color c, float factor) {
  auto ch = [&](std::uint8_t v) { return std::uint8_t(std::lround(std::min(255.0f, v * factor))); };
  return Color::from_rgba_premultiplied(ch(c.r()), ch(c.g()), ch(c.b()), ch(c.a()));
}

// The label, the shortcut and the widths that follow from them in a region.
struct Measured {
  Galley label;
  std::optional<Galley> shortcut;
  // Sum of the parts and their gaps, without the padding.
  float content = 0.0f;
  // Final outer width after fill, minimum, maximum and height have been applied.
  float width = 0.0f;
};

Measured measure(const Ui& ui, const Button& button, const ButtonMetrics& m) {
  const FontBook& fonts = ui.ctx().fonts();
  Measured out;
  out.label = fonts.layout_single_line(button.label, FontId{m.font_size, label_family(ui.style())});
  if (button.shortcut) out.shortcut = fonts.layout_single_line(menu::shortcut_text(*button.shortcut), FontId::proportional(11.0f));
  out.content = content_width(button, m, out.label.size.x, out.shortcut ? out.shortcut->size.x : 0.0f);
  out.width = outer_width(button, m, out.content, ui.available_size().x);
  // The maximum is applied last, so it beats both min_width and fill_width. The height still wins
  // over it: with height 28, a maximum of 20 gives 28.
  if (out.width > button.max_width) out.width = nan_max(m.height, button.max_width);
  return out;
}

}  // namespace

// Adds one slot for each part that is present. With icon side 16, a leading icon and a 40 wide
// label take 16 + 6 + 40 = 62. The drawing code in show must consume the same amounts.
float content_width(const Button& button, const ButtonMetrics& metrics, float label_width, float shortcut_width) {
  const float gap = icon_gap(button);
  float width = label_width;
  if (button.dot) width += dot_slot;
  if (button.leading_icon) width += metrics.icon_side + gap;
  if (button.shortcut) width += shortcut_width + shortcut_gap;
  if (button.trailing_icon) width += metrics.icon_side + gap;
  return width;
}

// A filling button ignores its content and min_width. Otherwise padding counts on both sides:
// content 62 with padding 12 gives 86. The height is the lower bound, so a button is at least
// square.
float outer_width(const Button& button, const ButtonMetrics& metrics, float content, float available_width) {
  if (button.fill_width) return nan_max(metrics.height, available_width);
  return nan_max(metrics.height, nan_max(button.min_width, 2.0f * metrics.padding + content));
}

WidgetAccessInfo make_widget_info(const Button& button, bool enabled) {
  WidgetAccessInfo info;
  info.kind = WidgetKind::button;
  info.enabled = enabled;
  info.label = std::string(button.label);
  // Only a selected button sets this; an unselected one leaves the field at its default and does
  // not report false.
  if (button.selected) info.selected = true;
  return info;
}

// The label serves as identity when none is given. Changing the label then changes the id, and
// with it the hover animation keyed on it. Buttons with equal labels in one ui need an identity to
// differ.
Id id_in(Ui& ui, const Button& button) {
  const std::string_view identity = button.identity.empty() ? button.label : button.identity;
  return ui.ctx().claim_id(ui.id().with("button").with(identity));
}

// Allocates nothing, but for a filling button the result depends on the room left in the ui at
// this moment.
float width(const Ui& ui, const Button& button) {
  return measure(ui, button, metrics(button.size, theme::for_ui(ui).comfortable_density)).width;
}

Response show(Ui& ui, const Button& button) {
  const Theme theme = theme::for_ui(ui);
  const ButtonMetrics m = metrics(button.size, theme.comfortable_density);
  const bool enabled = ui.is_enabled();
  const ToneColors colors = enabled ? theme::tone_colors(theme, button.tone, button.selected)
                                    : theme::disabled_tone_colors(theme, button.tone, button.selected);
  const Color label_color = colors.content;

  const Measured measured = measure(ui, button, m);
  const Galley& label = measured.label;
  const std::optional<Galley>& shortcut = measured.shortcut;
  const float shortcut_width = shortcut ? shortcut->size.x : 0.0f;
  const float content = measured.content;
  const float width = measured.width;

  const Response response = ui.allocate_exact_size({width, m.height}, button.interaction, id_in(ui, button));
  response.widget_info([&] { return make_widget_info(button, enabled); });

  const Rect rect = response.rect;
  // Set only while painting, so a clipped button asks for no tooltip.
  bool elided = false;
  if (ui.is_visible() && ui.clip_rect().intersects(rect)) {
    // Keyboard focus lights the button up just as the pointer does.
    const bool hot = enabled && (response.hovered || response.has_focus);
    const float t = transition::animate(0.10f, Easing::EaseOutCubic, ui.ctx(), response.id.with("hover"), hot ? 1.0f : 0.0f,
                                        theme.reduced_motion, true);
    const Painter painter = ui.painter().with_clip_rect(ui.clip_rect().intersect(rect));
    const CornerRadius radius = CornerRadius::same(m.corner_radius);
    // A disabled button neither hovers nor presses; its faded fill is taken as it is.
    const Color fill = !enabled ? colors.fill
                       : response.is_pointer_button_down_on
                           ? color::mix_toward_white_or_black(colors.hover_fill, theme.dark, 0.08f)
                           : color::lerp(colors.fill, colors.hover_fill, t);
    // A tone with a transparent fill gets no shadow either, as there is no surface to cast it.
    if (!fill.is_transparent()) {
      const bool casts_shadow = button.tone == ButtonTone::Primary || button.tone == ButtonTone::Secondary ||
                                button.tone == ButtonTone::Danger;
      if (casts_shadow && enabled && rect.width() > 1.0f && rect.height() > 1.0f) {
        const Shadow shadow{{0.0f, 1.0f}, theme.dark ? 4.0f : 3.0f, 0.0f,
                            Color::from_rgba_unmultiplied(0, 0, 0, theme.dark ? 64 : 13)};
        painter.add(shadow_shape(shadow, rect, radius));
      }
      painter.rect_filled(rect, radius, fill);
    }

    const float cy = rect.center().y;
    // A full-width button with a shortcut or trailing icon is laid out like a menu row, with its
    // content starting at the left.
    const bool menu_like = button.fill_width && (button.shortcut || button.trailing_icon);
    // Other buttons centre their content but keep the left padding when it is too wide. In a 100
    // wide button with padding 12, content of 60 starts at 20, while content of 90 would start at
    // 5 and is moved to 12.
    float x = menu_like ? rect.left() + m.padding : std::max(rect.left() + m.padding, rect.center().x - content * 0.5f);
    if (button.dot) {
      const Color dot = !enabled                    ? theme::disabled_faded(dot_color(theme, *button.dot))
                        : solid_tone(button.tone) ? label_color
                                                  : dot_color(theme, *button.dot);
      painter.circle_filled({x + 3.5f, cy}, 3.2f, dot);
      x += dot_slot;
    }
    const float gap = icon_gap(button);
    if (button.leading_icon) {
      icons::paint(*button.leading_icon, painter, Rect::from_center_size({x + m.icon_side * 0.5f, cy}, {m.icon_side, m.icon_side}),
                   label_color);
      x += m.icon_side + gap;
    }
    if (!button.label.empty()) {
      const float trailing_allowance = button.trailing_icon ? m.icon_side + gap : 0.0f;
      const float shortcut_allowance = shortcut ? shortcut_width + shortcut_gap : 0.0f;
      // Ends the label before the parts on the right. The lower bound x keeps the label's room
      // from going negative in a very narrow button.
      const float right = std::max(x, rect.right() - m.padding - trailing_allowance - shortcut_allowance);
      // A button held narrower than its label elides the label instead of cutting it.
      const FontBook& fonts = ui.ctx().fonts();
      // The half pixel of tolerance keeps rounding from eliding a label that just fits.
      elided = label.size.x > right - x + 0.5f;
      const Galley shown =
          elided ? fonts.layout_single_line(fonts.elide_single_line(button.label, label.font, right - x), label.font) : label;
      const Rect clip{{x, rect.top()}, {right, rect.bottom()}};
      // The clip holds back whatever elision could not shorten enough, so the label does not run
      // into the shortcut or the icon.
      painter.with_clip_rect(painter.clip_rect().intersect(clip)).galley({x, cy - shown.size.y * 0.5f}, shown, label_color);
    }
    float shortcut_right = rect.right() - m.padding;
    if (button.trailing_icon) {
      const Rect square = Rect::from_min_size({rect.right() - m.padding - m.icon_side, cy - m.icon_side * 0.5f},
                                              {m.icon_side, m.icon_side});
      icons::paint(*button.trailing_icon, painter, square, label_color);
      // The fixed 6 matches the gap icon_gap gives a labelled button.
      shortcut_right = square.left() - 6.0f;
    }
    if (shortcut) {
      painter.galley({shortcut_right - shortcut->size.x, cy - shortcut->size.y * 0.5f}, *shortcut,
                     scaled_rounded(label_color, 0.72f));
    }
    if (response.focus_ring) {
      const Color ring = solid_tone(button.tone) ? theme.text : theme.accent;
      // The painter is clipped to the button, so the ring is drawn inside the edge; outside it
      // would be cut off.
      painter.rect_stroke(rect.shrink(0.75f), radius, Stroke{1.5f, ring}, StrokeKind::inside);
    }
  }
  if (elided) popup::tooltip_text(ui, response, button.label);
  interaction::consume_activation_keys(ui, response);
  return response;
}

}  // namespace korvane::orvex::button
