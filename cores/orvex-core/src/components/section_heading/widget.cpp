/*
 * Stacks a heading from top to bottom: an optional upper-case eyebrow, the title with its icon, an
 * optional subtitle and an optional dividing line. `show` takes the colours from the theme and
 * opens a child scope, in which `body` sets its own spacing and adds the parts in order.
 * `title_row` sets a prominent title as a plain label and otherwise builds a one-line row by hand.
 * `upper_case` relies on ICU, so it handles more than ASCII.
 */
#include "components/section_heading/widget.hpp"

#include <unicode/ucasemap.h>

#include "components/accessibility/widget_access.hpp"
#include "components/label/label.hpp"
#include "icons/paint.hpp"
#include "theme/theme.hpp"
#include "toolkit/layers.hpp"

namespace korvane::orvex::section_heading {
namespace {

struct HeadingColors {
  Color text, text_muted, border, accent_strong;
};

FontId title_font(const Style& style, float size) { return FontId{size, label::family_of(style, text_style::heading, text_style::body)}; }

// A prominent title ignores `icon` and is not shortened here. Otherwise an icon value of 230 means
// that there is none.
void title_row(Ui& ui, std::string_view title, std::uint8_t icon, bool prominent, Color text, Color accent_strong) {
  const FontBook& fonts = ui.ctx().fonts();
  if (prominent) {
    ui.scope(UiBuilder{}.with_direction(Direction::top_down), [&](Ui& inner) { label::show(inner, title, title_font(inner.style(), 22.0f), text); });
    return;
  }
  const bool has_icon = icon != 230;
  // A title longer than its row (a badge beside it, a narrow column) is elided; its whole text
  // stays in the tooltip and the accessibility tree.
  const FontId font = title_font(ui.style(), 15.5f);
  // The icon's cell of 14 and the gap of 2 come off the width first: in a row of 200, a title with
  // an icon gets 184.
  const std::string shown = fonts.elide_single_line(title, font, ui.available_size().x - (has_icon ? 16.0f : 0.0f));
  const Galley galley = fonts.layout_single_line(shown, font);
  const float h = std::max(galley.size.y, has_icon ? 14.0f : 0.0f);
  const Rect row = Rect::from_min_size(ui.cursor(), {ui.available_size().x, h});
  const float cy = row.center().y;
  Ui line = ui.new_child(UiBuilder{}.with_max_rect(row).with_direction(Direction::left_to_right));
  if (has_icon) {
    const Response cell = line.allocate_rect(Rect::from_min_size({line.cursor().x, cy - 7.0f}, {14, 14}), Sense::hover());
    icons::paint(icon, line.painter(), Rect::from_center_size(cell.rect.center(), {13.5f, 13.5f}), accent_strong);
    line.add_space(2.0f);
  }
  const Response t = line.allocate_rect(Rect::from_min_size({line.cursor().x, cy - galley.size.y * 0.5f}, galley.size), Sense::hover());
  line.painter().galley(t.rect.min, galley, text);
  if (shown != title) {
    const bool enabled = ui.is_enabled();
    t.widget_info([&] { return describe::plain_label(title, enabled); });
    popup::tooltip_text(line, t, title);
  }
  // The row was drawn in a child placed at the cursor, so the parent must be moved past it by hand
  // or the subtitle would land on the title. The rect ends where the content ends, not at the full
  // row width.
  ui.advance_cursor_after_rect(Rect{row.min, {line.min_rect().max.x, row.max.y}});
}

void body(Ui& ui, const SectionHeading& heading, const HeadingColors& c) {
  ui.set_min_width(ui.available_size().x);
  ui.set_item_spacing({ui.item_spacing().x, heading.prominent ? 4.0f : 2.0f});
  if (heading.eyebrow) {
    label::show(ui, upper_case(*heading.eyebrow), FontId::proportional(10.5f), heading.prominent ? c.text_muted : c.accent_strong);
  }
  title_row(ui, heading.title, heading.icon, heading.prominent, c.text, c.accent_strong);
  if (heading.subtitle) label::show(ui, *heading.subtitle, FontId::proportional(12.5f), c.text_muted);
  if (heading.divider) {
    ui.add_space(3.0f);
    const Response rule = ui.allocate_exact_size({ui.available_size().x, 1.0f}, Sense::hover());
    // The middle of the 1-high rect, so that the line of width 1 fills it exactly: a rect from 40
    // to 41 gives y = 40.5.
    const float y = rule.rect.center().y;
    ui.painter().line_segment({rule.rect.left(), y}, {rule.rect.right(), y}, Stroke{1.0f, c.border});
  }
}

}  // namespace

// Upper-cases UTF-8 text and returns it unchanged if ICU reports a failure. The result can differ
// in length from the input, as "ß" becomes "SS", so the first buffer has room to spare: 34 bytes
// for a text of 10.
std::string upper_case(std::string_view text) {
  UErrorCode status = U_ZERO_ERROR;
  UCaseMap* map = ucasemap_open("", 0, &status);
  if (U_FAILURE(status)) return std::string(text);
  std::string out(text.size() * 3 + 4, '\0');
  status = U_ZERO_ERROR;
  int32_t length = ucasemap_utf8ToUpper(map, out.data(), int32_t(out.size()), text.data(), int32_t(text.size()), &status);
  // On overflow ICU still returns the length it needs, and the second call uses exactly that. The
  // status must be reset first, because ICU functions do nothing when handed a failed one. A
  // missing terminator in the exact-size buffer is just a warning, which `U_FAILURE` does not
  // count.
  if (status == U_BUFFER_OVERFLOW_ERROR) {
    out.assign(std::size_t(length), '\0');
    status = U_ZERO_ERROR;
    length = ucasemap_utf8ToUpper(map, out.data(), int32_t(out.size()), text.data(), int32_t(text.size()), &status);
  }
  // Closed ahead of the failure test so that the map is released on both ways out.
  ucasemap_close(map);
  if (U_FAILURE(status)) return std::string(text);
  out.resize(std::size_t(length));
  return out;
}

Response show(Ui& ui, const SectionHeading& heading) {
  const Theme theme = theme::for_ui(ui);
  const HeadingColors colors{theme.text, theme.text_muted, theme.border, theme.accent_strong};
  return ui.scope(UiBuilder{}.with_direction(Direction::top_down), [&](Ui& child) { body(child, heading, colors); });
}

}  // namespace korvane::orvex::section_heading
