/*
 * Draws a one-line bottom panel with a toned message on the left and a muted text on the right.
 * show() paints the panel and its top border; content() measures the right text first, since what
 * it leaves over decides where the message ends. A message that does not fit is elided and offered
 * in full as a tooltip.
 */
#include "components/status_bar/widget.hpp"

#include "components/accessibility/widget_access.hpp"
#include "components/label/label.hpp"
#include "icons/paint.hpp"
#include "theme/color_mix.hpp"
#include "toolkit/layers.hpp"

namespace korvane::orvex::status_bar {

std::vector<std::string_view> non_empty_parts(const std::vector<std::string_view>& items) {
  std::vector<std::string_view> parts;
  for (std::string_view item : items) {
    if (!item.empty()) parts.push_back(item);
  }
  return parts;
}

// right_text wins whenever it is set, even to an empty string. Otherwise the non-empty items are
// joined: "a", "" and "b" give "a · b".
std::string right_hand_text(const StatusBar& bar) {
  if (bar.right_text) return std::string(*bar.right_text);
  std::string joined;
  for (std::string_view part : non_empty_parts(bar.items)) {
    if (!joined.empty()) joined += " \u00B7 ";
    joined += part;
  }
  return joined;
}

// Mixes the message colour from the text and tone colours, so it stays closer to plain text than
// the sign and pill do in the dark theme. Tones not listed fall back to muted.
StatusToneLook tone_look(const Theme& theme, Tone tone) {
  switch (tone) {
    case Tone::accent:
      return {theme.accent_strong, color::lerp(theme.text, theme.accent_strong, theme.dark ? 0.35f : 0.65f), 132};
    case Tone::success: return {theme.success, color::lerp(theme.text, theme.success, theme.dark ? 0.32f : 0.62f), 139};
    case Tone::warning: return {theme.warning, color::lerp(theme.text, theme.warning, theme.dark ? 0.38f : 0.68f), 133};
    case Tone::danger: return {theme.danger, color::lerp(theme.text, theme.danger, theme.dark ? 0.36f : 0.72f), 134};
    default: return {theme.text_muted, color::lerp(theme.text, theme.text_muted, 0.35f), 230};
  }
}

// The right text gets at most half the width, then up to 8 units of gap. Width 300 with text 200
// gives 150 and 8; with no text both are 0, so the message has it all.
std::pair<float, float> right_area(float content_width, float text_width) {
  const float w = std::max(content_width, 0.0f);
  const float rw = std::max(std::min(w * 0.5f, text_width), 0.0f);
  const float gap = rw > 0.0f ? std::min(w - rw, 8.0f) : 0.0f;
  return {rw, gap};
}

void hover_body(Ui& ui, const FontId& font, std::string_view text, const Rect& area, Color color) {
  ui.set_clip_rect(ui.clip_rect().intersect(area));
  label::truncated(ui, text, font, color);
}

Response content(Ui& ui, const StatusBar& bar, const Theme& theme) {
  const float w = std::max(ui.available_size().x, 0.0f);
  const float h = std::max(std::min(ui.available_size().y, height), 0.0f);
  const Response response = ui.allocate_exact_size({w, h}, Sense::hover());
  response.widget_info([&] { return describe::status_label(bar.message); });
  const Rect rect = response.rect;
  const FontBook& fonts = ui.ctx().fonts();
  const FontId message_font = FontId::proportional(11.5f);
  const float cy = rect.center().y;
  bool message_cut = false;
  float available = 0.0f;
  if (ui.is_visible() && ui.clip_rect().intersects(rect)) {
    const std::string right = right_hand_text(bar);
    const FontId mono = FontId::monospace(11.0f);
    const auto [rw, gap] = right_area(w, right.empty() ? 0.0f : fonts.text_width(mono, right));
    if (rw > 0.0f) {
      const float text_h = fonts.row_height(mono);
      const Rect area{{rect.right() - rw, cy - text_h * 0.5f}, {rect.right(), cy + text_h * 0.5f}};
      Ui right_ui = ui.new_child(UiBuilder{}.with_id_salt(std::string(bar.id) + "performance").with_max_rect(area).with_direction(Direction::right_to_left));
      hover_body(right_ui, mono, right, area, theme.text_muted);
    }
    const float left = rect.left();
    const float left_end = rect.right() - rw - gap;
    const bool neutral = bar.tone == Tone::neutral || bar.tone == Tone::none;
    const float start = left + (neutral ? 14.0f : 26.0f);
    // A toned message starts at 26, after the sign, and keeps 8 free for the pill's right end; a
    // neutral one has no pill, just the dot.
    const float limit = std::min(rect.right(), left_end) - (neutral ? 0.0f : 8.0f);
    available = std::max(limit - start, 0.0f);
    const StatusToneLook look = tone_look(theme, bar.tone);
    const float full_width = fonts.text_width(message_font, bar.message);
    if (neutral) {
      ui.painter().circle_filled({left + 3.5f, cy}, 3.2f, theme.text_muted);
    } else {
      // 34 is the 26 before the message plus the 8 after it, so the pill hugs a short message:
      // text 100 wide gives 134, capped by the space up to the gap.
      const float pill = std::min(34.0f + std::min(available, full_width), std::max(left_end - left, 0.0f));
      // The sign ends at 13 + 6.5 = 19.5, so a pill of 20 or less is not drawn.
      if (pill > 20.0f) {
        const Rect pill_rect{{left, cy - 10.5f}, {left + pill, cy + 10.5f}};
        ui.painter().rect_filled(pill_rect, CornerRadius::same(6), look.tone_color.scaled(theme.dark ? 0.14f : 0.11f));
        ui.painter().rect_stroke(pill_rect, CornerRadius::same(6), Stroke{1.0f, look.tone_color.scaled(theme.dark ? 0.36f : 0.32f)},
                                 StrokeKind::inside);
        icons::paint(look.sign, ui.painter(), Rect::from_center_size({left + 13.0f, cy}, {13, 13}), look.tone_color);
      }
    }
    if (available > 4.0f) {
      const std::string shown = fonts.elide_single_line(bar.message, message_font, available);
      message_cut = shown != bar.message;
      const Galley galley = fonts.layout_single_line(shown, message_font);
      const Rect span{{start, rect.top()}, {start + available, rect.bottom()}};
      ui.painter().with_clip_rect(ui.clip_rect().intersect(span)).galley({start, cy - galley.size.y * 0.5f}, galley, look.message_color);
    }
    // Covers the case where available is 4 or less and no message was drawn, so the tooltip still
    // offers it.
    message_cut = message_cut || full_width > available + 0.5f;
  }
  // With a detail the tooltip is attached whether or not the message was cut.
  if (bar.detail) {
    popup::tooltip_text(ui, response, std::string(bar.message) + "\n" + std::string(*bar.detail));
  } else if (message_cut) {
    popup::tooltip_text(ui, response, bar.message);
  }
  return response;
}

Response show(Ui& ui, const StatusBar& bar) {
  const Theme theme = theme::for_ui(ui);
  const Response panel = bottom_panel(ui, bar.id, height, [&](Ui& panel_ui) {
    const Rect r = panel_ui.max_rect();
    panel_ui.painter().rect_filled(r, {}, theme.surface);
    Ui inner = panel_ui.new_child(UiBuilder{}.with_max_rect(Rect{{r.min.x + 14.0f, r.min.y}, {r.max.x - 12.0f, r.max.y}}));
    content(inner, bar, theme);
  });
  // Drawn after the panel so that the fill does not cover it.
  ui.painter().line_segment(panel.rect.left_top(), {panel.rect.right(), panel.rect.top()}, Stroke{1.0f, theme.border});
  return panel;
}

}  // namespace korvane::orvex::status_bar
