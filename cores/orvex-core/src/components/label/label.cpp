/*
 * Shows static text, either wrapped or cut to one line, and resolves which font family a text
 * style uses. Both label functions lay out the text first, allocate exactly its size, then report
 * the full text to accessibility and paint if visible.
 */
#include "components/label/label.hpp"

#include "components/accessibility/widget_access.hpp"
#include "toolkit/layers.hpp"

namespace korvane::orvex::label {

Response show(Ui& ui, std::string_view text, const FontId& font, Color color) {
  const FontBook& fonts = ui.ctx().fonts();
  const float wrap = ui.available_size().x;
  // Wrapping needs a top-down layout and a positive width; in a horizontal row, or with no room
  // left, the text stays on one line and may run past the available width.
  const Galley galley = (ui.direction() == Direction::top_down && wrap > 0.0f) ? fonts.layout_wrapped(text, font, wrap)
                                                                               : fonts.layout_single_line(text, font);
  const Response response = ui.allocate_exact_size(galley.size, Sense::hover());
  const bool enabled = ui.is_enabled();
  response.widget_info([&] { return describe::plain_label(text, enabled); });
  if (ui.is_visible()) ui.painter().galley(response.rect.min, galley, color);
  return response;
}

Response truncated(Ui& ui, std::string_view text, const FontId& font, Color color) {
  const FontBook& fonts = ui.ctx().fonts();
  const float width = std::max(ui.available_size().x, 0.0f);
  const std::string shown = fonts.elide_single_line(text, font, width);
  const Galley galley = fonts.layout_single_line(shown, font);
  const Response response = ui.allocate_exact_size(galley.size, Sense::hover());
  // A screen reader reads the whole text, also when the screen shows it cut.
  const bool enabled = ui.is_enabled();
  response.widget_info([&] { return describe::plain_label(text, enabled); });
  if (ui.is_visible()) ui.painter().galley(response.rect.min, galley, color);
  // The tooltip appears only when eliding changed the text, since otherwise it would repeat what
  // is already on screen.
  if (shown != text) popup::tooltip_text(ui, response, text);
  return response;
}

// The first match wins: the style's override font, then the named style, then the fallback style,
// then proportional. Either name may be null and is then skipped, and a name missing from the
// style map is passed over.
std::string family_of(const Style& style, const char* text_style_name, const char* fallback_style_name) {
  if (style.override_font_id) return style.override_font_id->family;
  for (const char* name : {text_style_name, fallback_style_name}) {
    if (name == nullptr) continue;
    const auto it = style.text_styles.find(name);
    if (it != style.text_styles.end()) return it->second.family;
  }
  return std::string(font_family::proportional);
}

}  // namespace korvane::orvex::label
