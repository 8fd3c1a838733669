/*
 * Builds the inside of a dialog by stacking header, separator, scrolling body and optional footer
 * at full dialog width. The header is drawn first because its measured height decides how much the
 * body may take; the footer comes last, so its share is a height stored by an earlier frame.
 * Vertical item spacing is zero between the parts and restored inside body and footer. The caller
 * gets back how much the body's height still has to change, and learns of a close click through a
 * flag.
 */
#include "components/modal/card.hpp"

#include <algorithm>

#include "components/accessibility/widget_access.hpp"
#include "components/icon_button/icon_button.hpp"
#include "components/modal/footer.hpp"
#include "icons/paint.hpp"
#include "theme/color_mix.hpp"
#include "theme/tone_colors.hpp"
#include "toolkit/layers.hpp"

namespace korvane::orvex::modal {
namespace {

constexpr IconId kCloseIcon = 76;
constexpr float kHeaderLeft = 18.0f, kHeaderRight = 14.0f, kHeaderTop = 14.0f, kHeaderBottom = 12.0f;
constexpr float kTileSide = 32.0f;
constexpr float kTileGap = 6.0f;
// Equals the side of icon button size 4, which the header uses for its close button; change them
// together.
constexpr float kCloseSide = 34.0f;
constexpr float kBodySide = 18.0f, kBodyTop = 14.0f;

struct HeaderText {
  Galley title;
  std::optional<Galley> subtitle;
  // The 2 is the gap between title and subtitle, and the header uses the same number to place the
  // subtitle.
  float height() const { return title.size.y + (subtitle ? 2.0f + subtitle->size.y : 0.0f); }
};

HeaderText layout_header_text(const FontBook& fonts, const Modal& options, float width) {
  HeaderText text{fonts.layout_wrapped(options.title, FontId::proportional(15.5f), width), std::nullopt};
  if (options.subtitle) text.subtitle = fonts.layout_wrapped(*options.subtitle, FontId::proportional(12.0f), width);
  return text;
}

// The band at the top of the card; returns its rectangle (margins included).
Rect dialog_header(Ui& ui, const Modal& options, const Theme& theme, float dialog_width, bool& closed) {
  const Vec2 origin = ui.cursor();
  const float spacing_x = ui.item_spacing().x;
  // Tones 0 to 4 show a tile; 5 and above mean none, and the text column gets the room.
  const bool tile = options.tone < 5;
  const float band_width = std::max(dialog_width - kHeaderLeft - kHeaderRight, 40.0f);
  // The text must be wrapped before the row is made, since the row's height depends on how many
  // lines it takes.
  const float text_width = text_column_width(dialog_width, spacing_x, options.show_close, tile);
  const HeaderText text = layout_header_text(ui.ctx().fonts(), options, text_width);
  float row_height = std::max({ui.style().spacing.interact_size.y, text.height(), tile ? kTileSide : 0.0f,
                               options.show_close ? kCloseSide : 0.0f});
  const Rect row_rect = Rect::from_min_size(origin + Vec2{kHeaderLeft, kHeaderTop}, {band_width, row_height});
  Ui row = ui.new_child(UiBuilder{}
                            .with_id_salt("header")
                            .with_max_rect(row_rect)
                            .with_direction(Direction::left_to_right)
                            .with_placement(ItemPlacement::cross_centered));
  if (tile) {
    const Rect tile_rect = row.allocate_exact_size({kTileSide, kTileSide}, Sense::hover()).rect;
    row.painter().rect_filled(tile_rect, CornerRadius::same(8.0f), tile_fill(theme, options.tone));
    icons::paint(options.icon, row.painter(), Rect::from_center_size(tile_rect.center(), {17.0f, 17.0f}),
                 tile_tone_color(theme, options.tone));
    row.add_space(kTileGap);
  }
  const Response heading = row.allocate_exact_size({text_width, text.height()}, Sense::hover());
  const Rect column = heading.rect;
  heading.widget_info([&] { return describe::plain_label(options.title, true); });
  row.painter().galley(column.min, text.title, theme.text);
  if (text.subtitle) {
    const Rect subtitle_rect = Rect::from_min_size({column.left(), column.top() + text.title.size.y + 2.0f}, text.subtitle->size);
    // The subtitle lies inside the space already allocated for the heading, so it gets its own id
    // and accessible text without taking more layout room.
    row.interact(subtitle_rect, heading.id.with("subtitle"), Sense::hover()).widget_info([&] {
      return describe::plain_label(*options.subtitle, true);
    });
    row.painter().galley(subtitle_rect.min, *text.subtitle, theme.text_muted);
  }
  if (options.show_close) {
    // Laying out the remaining space from right to left puts the button at the band's right edge,
    // whatever the text's width.
    Ui rest = row.new_child(UiBuilder{}
                                .with_id_salt("close")
                                .with_max_rect(row.available_rect())
                                .with_direction(Direction::right_to_left));
    const Response close = icon_button::show(
        IconButton{.tooltip = options.close_label, .icon = kCloseIcon, .dot = 5, .variant = 2, .size = 4}, rest);
    // The flag is set here but never cleared, so its owner has to start it as false.
    if (close.clicked()) closed = true;
  }
  const Rect band{origin, {origin.x + dialog_width, row_rect.bottom() + kHeaderBottom}};
  ui.advance_cursor_after_rect(band);
  return band;
}

void separator(Ui& ui, float width, Color color) {
  const Rect line = ui.allocate_exact_size({width, 1.0f}, Sense::hover()).rect;
  ui.painter().line_segment({line.left(), line.center().y}, {line.right(), line.center().y}, Stroke{1.0f, color});
}

// Returns the difference between the height the body will take next frame and the height it took.
float body(Ui& ui, const CardInputs& in, Vec2 saved_spacing, float max_height) {
  const Vec2 origin = ui.cursor();
  const float bottom_margin = in.footer ? 14.0f : 18.0f;
  Ui frame = ui.new_child(UiBuilder{}
                              .with_id_salt("body")
                              .with_max_rect(Rect::from_min_size(origin + Vec2{kBodySide, kBodyTop}, {in.content_width, INFINITY}))
                              .with_direction(Direction::top_down));
  // The card zeroed the vertical spacing, so the caller's spacing is put back for the body's own
  // widgets.
  frame.set_item_spacing(saved_spacing);
  frame.set_width(in.content_width);
  ScrollAreaOptions scroll;
  scroll.id_salt = "modal-body";
  scroll.max_height = max_height;
  scroll.auto_shrink = true;
  const ScrollAreaOutput shown = vertical_scroll_area(frame, scroll, [&](Ui& content) {
    content.set_item_spacing(saved_spacing);
    content.set_min_width(content.available_size().x);
    (*in.body)(content);
  });
  const Rect used = frame.min_rect();
  ui.advance_cursor_after_rect(Rect{origin, {origin.x + in.dialog_width, used.bottom() + bottom_margin}});
  return std::max(std::min(shown.content_size.y, max_height), 0.0f) - shown.rect.height();
}

}  // namespace

// The 32 is the header's left and right margins (18 + 14), and 38 is the tile plus its gap (32 +
// 6). A 440 wide dialog with spacing 8, tile and close button leaves 440 - 32 - 44 - 54 = 310. The
// result never drops below 32.
float text_column_width(float dialog_width, float spacing_x, bool show_close, bool tile) {
  const float close_part = show_close ? 36.0f + spacing_x : 0.0f;
  const float tile_part = tile ? 38.0f + 2.0f * spacing_x : 0.0f;
  return std::max(dialog_width - 32.0f - close_part - tile_part, 32.0f);
}

// The reserve matches the margins around the body: 14 above plus 14 below with a footer, or 18
// below without one. With maximum 600, header 60 and footer 64, the body gets 600 - 60 - 28 - 64 -
// 3 = 445. Zero is the floor when the other parts use up the height.
float body_max_height(float max_height, float header_height, float footer_height, bool has_footer) {
  const float reserve = has_footer ? 28.0f : 32.0f;
  return std::max(max_height - header_height - reserve - footer_height - 3.0f, 0.0f);
}

Color tile_tone_color(const Theme& theme, std::uint8_t tone) {
  switch (tone) {
    case 2: return theme.success;
    case 3: return theme.warning;
    case 4: return theme.danger;
    default: return theme.accent_strong;
  }
}

Color tile_fill(const Theme& theme, std::uint8_t tone) {
  // The tile is the surface colour tinted with the tone, 16% on a dark theme and 11% on a light
  // one.
  return color::lerp(theme.surface, tile_tone_color(theme, tone), theme.dark ? 0.16f : 0.11f);
}

float card_content(Ui& ui, const CardInputs& in) {
  const Vec2 saved_spacing = ui.item_spacing();
  ui.set_width(in.dialog_width);
  ui.set_item_spacing({saved_spacing.x, 0.0f});
  const Rect header = dialog_header(ui, *in.options, in.theme, in.dialog_width, *in.closed);
  const float body_height = body_max_height(in.max_height, header.height(), in.footer_height, in.footer != nullptr);
  separator(ui, in.dialog_width, in.theme.border);
  // This must run after the header and before the body, or the count would miss the close button
  // or include the body's stops.
  if (in.stops_before_body != nullptr) *in.stops_before_body = ui.ctx().focus_stop_count();
  const float growth = body(ui, in, saved_spacing, body_height);
  if (in.footer != nullptr) {
    footer(ui, FooterInputs{in.dialog_width, in.content_width, saved_spacing, in.footer_height_id, in.footer_height,
                            in.theme.surface, in.theme.border, in.footer});
  }
  return growth;
}

}  // namespace korvane::orvex::modal
