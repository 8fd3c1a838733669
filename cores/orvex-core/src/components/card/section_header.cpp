/*
 * Lays out a card's header row: an optional icon tile, a title above a subtitle, and actions drawn
 * by the caller in the space left over. The parts go into a child ui whose cursor moves on from
 * the leading side, and each part starts where the previous one left it. At the end the parent
 * moves past the row computed beforehand, so what the actions draw does not change the space
 * below.
 */
#include "components/card/section_header.hpp"

#include "components/label/label.hpp"
#include "icons/paint.hpp"
#include "theme/color_mix.hpp"

namespace korvane::orvex::card {

HeaderColors header_colors(const Theme& theme) {
  // The tile is the surface with a little accent mixed in, more of it in dark themes.
  return {color::lerp(theme.surface, theme.accent, theme.dark ? 0.14f : 0.09f), color::lerp(theme.accent_strong, theme.text, 0.28f)};
}

void section_header(Ui& ui, const Theme& theme, bool dark, std::uint8_t icon, std::optional<std::string_view> title,
                    std::optional<std::string_view> subtitle, HeaderActions header_actions) {
  // The copy exists to apply the caller's dark flag to the tile and icon colours; the texts below
  // still take theirs from theme.
  Theme colors = theme;
  colors.dark = dark;
  const HeaderColors hc = header_colors(colors);
  const FontBook& fonts = ui.ctx().fonts();
  const FontId title_font{13.5f, label::family_of(ui.style(), text_style::heading, text_style::body)};
  const FontId subtitle_font = FontId::proportional(12.0f);
  const bool rtl = ui.direction() == Direction::right_to_left;

  // The row's height: the interaction height, or more when the tile or the column is taller.
  const Rect available = ui.available_rect();
  // The value 230 stands for no icon, and then neither tile nor its space is added.
  const bool has_tile = icon != 230;
  std::optional<Galley> title_galley, subtitle_galley;
  if (title) title_galley = fonts.layout_single_line(*title, title_font);
  if (subtitle) subtitle_galley = fonts.layout_single_line(*subtitle, subtitle_font);
  float column_height = 0.0f;
  if (title_galley) column_height += title_galley->size.y;
  // The gap of 2 counts only between two lines. A title of 17 and a subtitle of 15 make 34, which
  // then outgrows the 28 high tile and sets the row height.
  if (subtitle_galley) column_height += (title_galley ? 2.0f : 0.0f) + subtitle_galley->size.y;
  const float row_height = std::max({ui.style().spacing.interact_size.y, has_tile ? 28.0f : 0.0f, column_height});
  const Rect row = Rect::from_min_size(available.min, {available.width(), row_height});
  const float cy = row.center().y;

  Ui line = ui.new_child(UiBuilder{}.with_max_rect(row).with_direction(rtl ? Direction::right_to_left : Direction::left_to_right));
  if (has_tile) {
    // In right-to-left layout the cursor marks the right edge of the free space, so the tile's
    // width is subtracted to get its left corner.
    const Vec2 at{rtl ? line.cursor().x - 28.0f : line.cursor().x, cy - 14.0f};
    const Response tile = line.allocate_rect(Rect::from_min_size(at, {28.0f, 28.0f}), Sense::hover());
    line.painter().rect_filled(tile.rect, CornerRadius::same(7.0f), hc.tile);
    icons::paint(icon, line.painter(), Rect::from_center_size(tile.rect.center(), {14.5f, 14.5f}), hc.icon);
    line.add_space(5.0f);
  }
  // The text column, vertically centred.
  float column_width = 0.0f;
  if (title_galley) column_width = title_galley->size.x;
  if (subtitle_galley) column_width = std::max(column_width, subtitle_galley->size.x);
  // The wider of the two lines decides the column, and both lines start at this left edge.
  const float column_left = rtl ? line.cursor().x - column_width : line.cursor().x;
  float y = cy - column_height * 0.5f;
  if (title_galley) {
    line.painter().galley({column_left, y}, *title_galley, theme.text);
    y += title_galley->size.y + 2.0f;
  }
  if (subtitle_galley) line.painter().galley({column_left, y}, *subtitle_galley, theme.text_muted);
  // Painting text takes no space by itself. This allocation moves the cursor past the column, so
  // that the actions get only what remains.
  line.allocate_rect(Rect::from_min_size({column_left, cy - column_height * 0.5f}, {column_width, column_height}), Sense::hover());
  if (header_actions) {
    const Rect rest = line.available_rect();
    // The region spans the full row height and fills from the right, so the first action sits at
    // its outer edge.
    Ui actions = line.new_child(UiBuilder{}.with_max_rect(Rect{{rest.min.x, row.min.y}, {rest.max.x, row.max.y}}).with_direction(Direction::right_to_left));
    header_actions(actions);
  }
  ui.advance_cursor_after_rect(row);
  ui.add_space(10.0f);
}

}  // namespace korvane::orvex::card
