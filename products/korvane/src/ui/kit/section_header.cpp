/*
 * Stacks an optional title and subtitle in the region the caller provides; an absent one takes no
 * line.
 */
#include "ui/kit/section_header.hpp"

#include "components/label/label.hpp"
#include "fonts/install.hpp"

namespace korvane::ui::kit {

void section_header_text(orvex::Ui& ui, std::optional<std::string_view> title, std::optional<std::string_view> subtitle,
                         orvex::Color title_color, orvex::Color subtitle_color) {
  // This changes the caller's own Ui, so pass a region made for the text.
  ui.set_item_spacing({ui.item_spacing().x, 2.0f});
  if (title) orvex::label::show(ui, *title, orvex::fonts::heading_font_id(ui, 13.5f), title_color);
  if (subtitle) orvex::label::show(ui, *subtitle, orvex::FontId::proportional(12.0f), subtitle_color);
}

}  // namespace korvane::ui::kit
