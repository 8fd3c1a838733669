/*
 * Draws the GOP x-ray page, rebuilding it on each pass from the session in the view and the
 * caller's draft. show_page either hands over to the placeholder or opens a scroll area holding
 * the header card and, below it, the two lower cards. The draft's zoom, window start and selected
 * frame are the shared state: the chart and its navigation row write them, and the inspector
 * receives the draft after both have run, so a selection reaches it in the same pass. An export is
 * only queued in the action list. Child regions do not move their parent's cursor, so the code
 * advances it after filling each one.
 */
#include "ui/gop/xray_page.hpp"

#include <algorithm>

#include "components/button/button.hpp"
#include "components/card/section_header.hpp"
#include "components/card/widget.hpp"
#include "components/label/label.hpp"
#include "icons/paint.hpp"
#include "theme/theme.hpp"
#include "toolkit/layers.hpp"
#include "ui/gop/gop_chart.hpp"
#include "ui/gop/xray_figures.hpp"
#include "ui/kit/card_heading.hpp"
#include "ui/kit/wrapping_row.hpp"
#include "ui/kit/section_header.hpp"

namespace korvane::ui::gop {


using orvex::Direction;
using orvex::FontId;
using orvex::Rect;
using orvex::Ui;
using orvex::UiBuilder;

namespace {

constexpr float kLowerCardHeight = 312;
constexpr float kLowerCardMinWidth = 260;
constexpr float kColumnGap = 12;
constexpr float kTileSize = 28;
constexpr float kTileGap = 5;
constexpr float kHeaderGap = 8;
// Between the heading and the export button when the button goes on to a line of its own.
constexpr float kHeaderLineGap = 6;
constexpr float kHeaderBottomGap = 10;

bool small_ghost(Ui& ui, std::string_view label, bool selected, std::optional<std::uint8_t> icon = std::nullopt) {
  orvex::Button button;
  button.label = label;
  button.tone = orvex::ButtonVariant::Ghost;
  button.size = orvex::SizeVariant::Small;
  button.selected = selected;
  button.leading_icon = icon;
  return orvex::button::ui(ui, button).clicked();
}

// A button that is drawn greyed and reports no click while `enabled` is false.
bool paging_button(Ui& ui, std::string_view salt, std::string_view label, std::uint8_t icon, bool enabled) {
  // The disabled state is set on a child region of its own, so the other items of the row stay
  // active.
  Ui region = ui.new_child(UiBuilder{}.with_id_salt(std::string(salt)).with_direction(ui.direction()).with_disabled(!enabled));
  // The button call has to stay on the left of the &&, because a disabled button must still be
  // drawn.
  const bool clicked = small_ghost(region, label, false, icon) && enabled;
  ui.advance_cursor_after_rect(region.min_rect());
  return clicked;
}

void vertical_separator(Ui& ui) {
  const orvex::Theme theme = orvex::theme::for_ui(ui);
  const orvex::Response gap = ui.allocate_exact_size({1, 18}, orvex::Sense::hover());
  ui.painter().line_segment({gap.rect.center().x, gap.rect.top()}, {gap.rect.center().x, gap.rect.bottom()},
                            orvex::Stroke{1, theme.border});
}

// The section header's icon tile beside its title and subtitle, which wrap within the row.
void show_heading(Ui& ui, const orvex::i18n::Catalog& catalog) {
  const orvex::Theme theme = orvex::theme::for_ui(ui);
  const Rect area = ui.available_rect();
  // The text is laid out before the tile, since the tile is centred on the text's height. The
  // column starts 28 + 5 = 33 to the right, leaving room for the tile to be painted afterwards.
  Ui column = ui.new_child(UiBuilder{}
                               .with_id_salt("rtsp-gop-heading-text")
                               .with_max_rect(Rect{{area.min.x + kTileSize + kTileGap, area.min.y}, area.max})
                               .with_direction(Direction::top_down));
  kit::section_header_text(column, catalog.lookup("gop.title"), catalog.lookup("gop.subtitle"), theme.text, theme.text_muted);
  const Rect text = column.min_rect();
  // With text 40 high the middle is at 20 and the tile starts 6 below the top. With text 20 high
  // the tile is the taller one, the middle is at 14 and the tile starts at the top.
  const float middle = area.min.y + std::max(text.height(), kTileSize) / 2;
  const orvex::card::HeaderColors colors = orvex::card::header_colors(theme);
  const Rect tile = Rect::from_min_size({area.min.x, middle - kTileSize / 2}, {kTileSize, kTileSize});
  ui.allocate_rect(tile, orvex::Sense::hover());
  ui.painter().rect_filled(tile, orvex::CornerRadius::same(7), colors.tile);
  orvex::icons::paint(129, ui.painter(), Rect::from_center_size(tile.center(), {14.5f, 14.5f}), colors.icon);
  ui.advance_cursor_after_rect(text);
}

// The heading with the export button at the end of its line, or, when the two do not fit side
// by side, at the end of a line of its own below.
void show_header_row(Ui& ui, const XrayView& view, ActionList& actions) {
  {
    // The inner scope matters: the row moves the cursor past its items only in its destructor, so
    // it must end before the bottom gap is added.
    kit::WrappingRow row(ui, "rtsp-gop-header-row", {kHeaderGap, kHeaderLineGap}, true);
    row.item([&](Ui& item) { show_heading(item, view.catalog); });
    row.trailing_item([&](Ui& trailing) { show_extract_button(trailing, view, actions); });
  }
  ui.add_space(kHeaderBottomGap);
}

void show_header_card(Ui& ui, const XrayView& view, XrayDraft& draft, ActionList& actions, float chart_h) {
  const domain::StreamSession& session = view.session;
  orvex::card::show(kit::outlined_card(std::nullopt), ui, nullptr, [&](Ui& body) {
    show_header_row(body, view, actions);
    body.add_space(5);
    show_legend(body, view.catalog);
    body.add_space(4);
    const std::uint64_t count = session.access_units.size();
    // The window length is taken before the navigation row runs, so a zoom clicked there reaches
    // the chart on the next pass.
    const std::uint64_t length = chart_window_length(draft.gop_zoom, count);
    const auto pick = paint_gop_chart(body, view.catalog, session.access_units, draft.selected_frame, draft.gop_window_start,
                                      length, chart_h);
    // A pick carries the unit's index, which need not be its place in the list. The frame is
    // selected in either case, but the window moves only when position_of finds that place.
    if (pick) {
      draft.selected_frame = pick->index;
      if (const auto at = position_of(session.access_units, pick->index)) {
        draft.gop_window_start = start_showing(draft.gop_window_start, length, *at);
      }
    }
    if (count >= kPagingFrom) {
      body.add_space(4);
      show_chart_navigation(body, view.catalog, count, draft);
    }
  });
}

// Lays the spec card and the inspector out as two equal columns, whatever height their contents
// take.
void show_lower_row(Ui& ui, const XrayView& view, const XrayDraft& draft) {
  // At 1000 available each card gets (1000 - 12) / 2 = 494. At 500 the half would be 244, so the
  // minimum of 260 applies and the pair spans 532, wider than the room available.
  const float width = std::max((ui.available_size().x - kColumnGap) / 2, kLowerCardMinWidth);
  const orvex::Vec2 origin = ui.cursor();
  // Starting from the nominal size reserves the full row even when both cards draw less; the union
  // below only lets it grow when a card draws more.
  Rect used = Rect::from_min_size(origin, {2 * width + kColumnGap, kLowerCardHeight});
  for (int column = 0; column < 2; ++column) {
    const Rect rect = Rect::from_min_size({origin.x + column * (width + kColumnGap), origin.y}, {width, kLowerCardHeight});
    Ui col = ui.new_child(UiBuilder{}
                              .with_id_salt(column == 0 ? "rtsp-gop-spec" : "rtsp-gop-inspector")
                              .with_max_rect(rect)
                              .with_direction(Direction::top_down));
    col.set_min_width(width);
    if (column == 0) {
      show_spec_card(col, view);
    } else {
      show_frame_inspector(col, view, draft);
    }
    used = used.union_with(col.min_rect());
  }
  ui.advance_cursor_after_rect(used);
}

}  // namespace

// Swatch and label go into one row item, so a line break can fall between legend entries but not
// inside one.
void show_legend(Ui& ui, const orvex::i18n::Catalog& catalog) {
  const orvex::Theme theme = orvex::theme::for_ui(ui);
  kit::WrappingRow row(ui, "rtsp-gop-legend", {12, ui.item_spacing().y}, true);
  for (const LegendItem& item : legend(gop_colors(theme.dark))) {
    row.item([&](Ui& entry) {
      // Set on the entry's own region, this 5 px gap between swatch and label leaves the 12 px
      // between entries alone.
      entry.set_item_spacing({5, entry.item_spacing().y});
      const orvex::Response swatch = entry.allocate_exact_size({10, 10}, orvex::Sense::hover());
      entry.painter().rect_filled(swatch.rect, orvex::CornerRadius::same(2), item.colour);
      orvex::label::show(entry, catalog.lookup(item.key), FontId::proportional(11.5f), theme.text_muted);
    });
  }
}

// Edits the draft in the order the row is drawn: zoom first, then the paging derived from it. The
// total of units must be the one the chart was drawn with, as both the zoom options and the page
// limits come from it.
void show_chart_navigation(Ui& ui, const orvex::i18n::Catalog& catalog, std::uint64_t unit_count, XrayDraft& draft) {
  const orvex::Theme theme = orvex::theme::for_ui(ui);
  kit::WrappingRow row(ui, "rtsp-gop-navigation", {6, 4}, true);
  row.item([&](Ui& item) {
    orvex::label::show(item, catalog.lookup("gop.zoom_label"), FontId::proportional(11.5f), theme.text_muted);
  });
  for (const ZoomOption& option : zoom_options(unit_count)) {
    row.item([&](Ui& item) {
      if (small_ghost(item, zoom_label(option, catalog), option.value == draft.gop_zoom)) {
        draft.gop_zoom = option.value;
        // The new start is worked out from the old one and the newly chosen zoom, so the window is
        // already adjusted when the paging below reads it.
        draft.gop_window_start = start_after_zoom(draft.gop_window_start, unit_count, option.value);
      }
    });
  }
  // Computed after the zoom buttons, so a zoom clicked in this pass already decides whether there
  // is anything to page through.
  const Paging pages = paging(unit_count, draft.gop_zoom);
  // Leaving early still runs the row's destructor, which accounts for the zoom buttons. When the
  // paging items come or go, the row sees a different number of items and asks for the pass to be
  // redone.
  if (!pages.shown()) return;
  row.item([&](Ui& item) { vertical_separator(item); });
  // Both buttons take their enabled state from this one value, so a click on the first cannot
  // change the state of the second within the pass. The position text between them reads the draft
  // instead and shows the new place at once.
  const std::uint64_t start_before = draft.gop_window_start;
  row.item([&](Ui& item) {
    if (paging_button(item, "rtsp-gop-prev", catalog.lookup("gop.prev"), 9, prev_enabled(start_before))) {
      draft.gop_window_start = start_after_prev(start_before, pages);
    }
  });
  row.item([&](Ui& item) {
    orvex::label::show(item, position_text(draft.gop_window_start, pages, unit_count), FontId::monospace(11), theme.text_muted);
  });
  row.item([&](Ui& item) {
    if (paging_button(item, "rtsp-gop-next", catalog.lookup("gop.next"), 10, next_enabled(start_before, pages))) {
      draft.gop_window_start = start_after_next(draft.gop_window_start, pages);
    }
  });
}

// Draws the export button, disabled according to the size of the session's Annex B data. A click
// only appends an Export action; whoever owns the list carries it out.
void show_extract_button(Ui& ui, const XrayView& view, ActionList& actions) {
  const std::string label = extract_label(view.catalog, view.session.codec_family());
  const bool enabled = extract_enabled(view.session.annex_b.size());
  orvex::Button button;
  button.label = label;
  button.tone = orvex::ButtonVariant::Primary;
  button.size = orvex::SizeVariant::Default;
  button.leading_icon = 61;
  Ui region = ui.new_child(UiBuilder{}.with_id_salt("rtsp-gop-extract-button").with_direction(ui.direction()).with_disabled(!enabled));
  // The button is drawn by the left operand, so the enabled test has to come second.
  if (orvex::button::ui(region, button).clicked() && enabled) actions.push_back(action::Export{});
  ui.advance_cursor_after_rect(region.min_rect());
}

void show_page(Ui& ui, const XrayView& view, XrayDraft& draft, ActionList& actions, const Placeholder& placeholder) {
  // A session without a source has nothing to chart. The placeholder is optional, and without one
  // the page stays blank.
  if (std::holds_alternative<domain::ProbeSource::Empty>(view.session.source.value)) {
    if (placeholder) placeholder(ui);
    return;
  }
  // Measured outside the scroll area, so the chart is sized from the visible page and not from the
  // height of the scrolled content.
  const float chart_h = chart_height(ui.available_size().y);
  kit::use_solid_scroll_bars(ui);
  orvex::ScrollAreaOptions options;
  options.id_salt = "rtsp-gop-scroll";
  options.auto_shrink = false;
  orvex::vertical_scroll_area(ui, options, [&](Ui& inner) {
    const Rect max = inner.max_rect();
    // The body is inset by 16 at the sides and 10 at the top, while its bottom edge is left where
    // the scroll area put it.
    Ui body = inner.new_child(UiBuilder{}
                                  .with_id_salt("rtsp-gop-body")
                                  .with_max_rect(Rect{{max.min.x + 16, max.min.y + 10}, {max.max.x - 16, max.max.y}})
                                  .with_direction(Direction::top_down));
    body.set_item_spacing({body.item_spacing().x, 10});
    show_header_card(body, view, draft, actions, chart_h);
    show_lower_row(body, view, draft);
    const Rect used = body.min_rect();
    // Adds the right and bottom margins back to what the body used, so the scrolled extent
    // includes them. Content ending at y = 600 reports 610.
    inner.advance_cursor_after_rect(Rect{max.min, {used.max.x + 16, used.max.y + 10}});
  });
}

}  // namespace korvane::ui::gop
