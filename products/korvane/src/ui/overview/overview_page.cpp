/*
 * Lays out the overview page from top to bottom and hands each card the view, the draft and the
 * action list it needs. show_page handles the empty session, then opens the scroll area and an
 * inset body; show_body takes its widths once from the available width and places the cards in
 * order. Child regions are positioned by hand, so after each one the parent's cursor is advanced
 * over the space it used. Clicks leave the page through the shared draft and action list.
 */
#include "ui/overview/overview_page.hpp"

#include "components/card/widget.hpp"
#include "components/sparkline/tile.hpp"
#include "theme/theme.hpp"
#include "toolkit/layers.hpp"
#include "ui/kit/card_heading.hpp"
#include "ui/overview/empty_state.hpp"
#include "ui/overview/findings_recipes.hpp"
#include "ui/overview/handshake_ladder.hpp"
#include "ui/overview/page_layout.hpp"
#include "ui/overview/root_cause.hpp"
#include "ui/overview/telemetry_scope.hpp"

namespace korvane::ui::overview {

using kit::outlined_card;
using kit::use_solid_scroll_bars;
namespace {

using orvex::Direction;
using orvex::Rect;
using orvex::Ui;
using orvex::UiBuilder;
using orvex::Vec2;

// A row of fixed-size top-down columns, left to right, `gap` apart; the row may be wider than
// the region.
void columns(Ui& ui, std::string_view salt, std::initializer_list<float> widths, float height, float gap,
             const std::function<void(std::size_t, Ui&)>& content) {
  const Vec2 origin = ui.cursor();
  float x = origin.x;
  // Starts empty at the origin and grows with each column, so that the cursor can be moved past
  // the whole row at the end.
  Rect used = Rect::from_min_size(origin, {});
  std::size_t index = 0;
  for (const float width : widths) {
    const Rect column = Rect::from_min_size({x, origin.y}, {width, height});
    Ui col = ui.new_child(UiBuilder{}
                              .with_id_salt(std::string(salt) + "-" + std::to_string(index))
                              .with_max_rect(column)
                              .with_direction(Direction::top_down));
    col.set_min_width(width);
    content(index, col);
    // Joins the planned column with what its content took: short content still reserves the full
    // height, and content that overflows pushes the next row down.
    used = used.union_with(col.min_rect()).union_with(column);
    // Widths of 280 and 320 with a gap of 12 put the second column 292 from the origin, and the
    // row ends at 612.
    x += width + gap;
    ++index;
  }
  ui.advance_cursor_after_rect(used);
}

}  // namespace

void show_kpi_cards(Ui& ui, const std::array<KpiTile, 4>& tiles, float tile_width) {
  const Vec2 origin = ui.cursor();
  // The right edge is infinite so that tiles at their minimum width can run past the page instead
  // of being squeezed into it.
  Ui row = ui.new_child(UiBuilder{}
                            .with_id_salt("rtsp-overview-kpis")
                            .with_max_rect(Rect{origin, {INFINITY, origin.y + kTileHeight}})
                            .with_direction(Direction::left_to_right));
  row.set_item_spacing({kTileSpacing, row.item_spacing().y});
  for (const KpiTile& tile : tiles) {
    orvex::SparklineTile options;
    options.width = tile_width;
    options.min_height = kTileHeight;
    options.badge = tile.badge;
    options.tone = tile.tone;
    options.label = tile.title;
    options.value = tile.value;
    options.footer = tile.detail;
    options.icon = tile.icon;
    orvex::sparkline::show_tile(options, row);
  }
  ui.advance_cursor_after_rect(row.min_rect());
}

void show_body(Ui& ui, const orvex::i18n::Catalog& catalog, const OverviewView& view, OverviewDraft& draft,
               ActionList& actions, const GopChart& gop_chart) {
  const domain::StreamSession& session = view.session;
  // Sets the vertical gap between the cards, so it has to come before the first of them.
  ui.set_item_spacing({ui.item_spacing().x, kPageItemSpacing});
  const OverviewLayout layout = overview_layout(ui.available_size().x);

  show_root_cause_card(ui, catalog, view, draft, actions);
  show_kpi_cards(ui, kpi_tiles(session, catalog), layout.tile_width);
  columns(ui, "rtsp-overview-ladder-row", {layout.ladder_width, layout.scope_width}, kLadderRowHeight, kColumnSpacing,
          [&](std::size_t column, Ui& col) {
            if (column == 0) {
              show_ladder_card(col, catalog, session, draft.selected_message, actions);
            } else {
              show_scope_and_gop_column(col, catalog, session, draft, actions, gop_chart);
            }
          });
  // Without a dual-transport result the card is left out entirely and the findings row moves up.
  if (session.dual_transport) {
    orvex::card::show(outlined_card(std::nullopt), ui, nullptr,
                      [&](Ui& body) { show_dual_transport(body, catalog, *session.dual_transport); });
  }
  columns(ui, "rtsp-overview-findings-row", {layout.half_width, layout.half_width}, kFindingsRowHeight, kColumnSpacing,
          [&](std::size_t column, Ui& col) {
            if (column == 0) {
              findings_card(col, catalog, session, kFindingsMinHeight);
            } else {
              recipes_card(col, catalog, view.recipes, draft.selected_recipe, actions, kFindingsMinHeight);
            }
          });
}

void show_page(Ui& ui, const OverviewView& view, OverviewDraft& draft, ActionList& actions,
               const Placeholder& placeholder, const GopChart& gop_chart) {
  const orvex::i18n::Catalog catalog = page_texts(ui.ctx());
  // Returns before the scroll area exists, so an empty session shows nothing but the placeholder.
  if (std::holds_alternative<domain::ProbeSource::Empty>(view.session.source.value)) {
    // Calling an empty std::function throws, so a shell that hands in no placeholder gets a blank
    // page.
    if (placeholder) placeholder(ui);
    return;
  }
  use_solid_scroll_bars(ui);
  orvex::ScrollAreaOptions options;
  options.id_salt = "rtsp-overview-scroll";
  options.auto_shrink = false;
  orvex::vertical_scroll_area(ui, options, [&](Ui& inner) {
    const Rect max = inner.max_rect();
    // The margins are 16 at the sides and 12 at the top: an inner width of 800 leaves a body of
    // 768, from which the column widths are worked out.
    Ui body = inner.new_child(UiBuilder{}
                                  .with_id_salt("rtsp-overview-body")
                                  .with_max_rect(Rect{{max.min.x + 16, max.min.y + 12}, {max.max.x - 16, max.max.y}})
                                  .with_direction(Direction::top_down));
    show_body(body, catalog, view, draft, actions, gop_chart);
    const Rect used = body.min_rect();
    // Adds the right and bottom margins to the space used, which makes them part of the scrolled
    // content and keeps the last row off the edge.
    inner.advance_cursor_after_rect(Rect{max.min, {used.max.x + 16, used.max.y + 12}});
  });
}

}  // namespace korvane::ui::overview
