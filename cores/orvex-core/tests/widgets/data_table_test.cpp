/*
 * Checks the data table bottom-up: first the pure functions for column widths, sort requests, row
 * paint, visible range and follow decisions, then the whole widget driven by simulated pointer,
 * wheel and key input. The widget tests draw through PacketTable, which plays the caller: it hands
 * its state to the table and takes the clicks and sort requests of the response back for the next
 * frame. Input is queued first and takes effect in the next drawn frame, so the order of input and
 * frame calls matters. Column widths and the follow state live in the context under ids derived
 * from the table's key, and the tests rebuild those ids to look inside.
 */
#include "components/data_table/columns.hpp"
#include "components/data_table/follow.hpp"
#include "components/data_table/rows.hpp"
#include "components/data_table/widget.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "components/fade/linear_fade.hpp"
#include "components/state/widget_state.hpp"
#include "theme/color_mix.hpp"
#include "widget_frame.hpp"

namespace korvane::orvex {
namespace {

using testing::WidgetFrame;

// The parameter is the preferred width. A fixed column takes no share of spare width, but it can
// still be squeezed, or widened by dragging.
DataTableColumn fixed(float w, bool sortable = false) { return {"c", ColumnWidth::fixed(w), sortable, ColumnAlign::Left}; }
// The weight decides the share of the spare width, and min is both the base the share is added to
// and the floor when the column gives width back.
DataTableColumn flexible(float weight, float min) { return {"f", ColumnWidth::flexible(weight, min), false, ColumnAlign::Left}; }

// Widths start from a base per column, at least 24. Spare width goes to the flexible columns by
// weight; if the bases do not fit, they are all scaled down by the same factor.
TEST(DataTableWidths, FromTheSpecs) {
  struct Case {
    const char* name;
    std::vector<DataTableColumn> columns;
    float available;
    std::vector<float> widths;
  };
  // For weights 1 and 3, the bases add up to 300 of 700, and the spare 400 splits into 100 and
  // 300, giving 200 and 400. In the squeezed case the bases add up to 400 for 200, so the factor
  // is 0.5 and even the flexible minimum of 300 becomes 150. With bases lifted to 24 and 24, the
  // spare 52 of 100 goes to the flexible column, making 76.
  const Case cases[] = {
      {"no columns", {}, 500, {}},
      {"weights 1 and 3 share the spare width", {fixed(100), flexible(1, 100), flexible(3, 100)}, 700, {100, 200, 400}},
      {"only fixed columns keep their widths", {fixed(100), fixed(150)}, 700, {100, 150}},
      {"a weight of 0 or less counts as 0", {flexible(0, 50), flexible(-2, 50), flexible(1, 50)}, 350, {50, 50, 250}},
      {"squeezed by one factor below the minimums", {fixed(100), flexible(1, 300)}, 200, {50, 150}},
      {"bases are at least 24", {fixed(10), flexible(1, 0)}, 100, {24, 76}},
      {"no positive weight: scaled, never stretched", {fixed(60), flexible(0, 60)}, 500, {60, 60}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(data_table::computed_widths(c.columns, c.available), c.widths) << c.name;
  }
  // The width never falls below 160. With the flag set the result is 640 whether 1000 or NaN is
  // offered, so an unusable width does not reach the column arithmetic.
  EXPECT_EQ(data_table::table_width(1000, false), 1000);
  EXPECT_EQ(data_table::table_width(100, false), 160);
  EXPECT_EQ(data_table::table_width(1000, true), 640);
  EXPECT_EQ(data_table::table_width(NAN, true), 640);
  // With the flag set, 13 is taken off: 500 leaves 487. The floor is 120, which is why 130 gives
  // 120 and not 117.
  EXPECT_EQ(data_table::available_column_width(500, true), 487);
  EXPECT_EQ(data_table::available_column_width(130, true), 120);
  EXPECT_EQ(data_table::header_height(true), 32);
  EXPECT_EQ(data_table::header_height(false), 28);
  // Without a height of its own a row takes 34 or 28 depending on the flag; an explicit height
  // wins over the flag.
  EXPECT_EQ(data_table::row_height(std::nullopt, true), 34);
  EXPECT_EQ(data_table::row_height(std::nullopt, false), 28);
  EXPECT_EQ(data_table::row_height(24.0f, true), 24);
}

// A drag changes two columns at most: the dragged one and the last flexible column other than it.
// While neither meets a limit, the sum of the widths stays the same, here 680.
TEST(DataTableWidths, DraggingClampsAndTheLastFlexibleColumnGivesBack) {
  const std::vector<DataTableColumn> columns = {fixed(100), flexible(1, 120), fixed(80), flexible(1, 50)};
  struct Case {
    std::size_t column;
    float delta;
    std::vector<float> widths;
  };
  const std::vector<float> start = {100, 200, 80, 300};
  // The giver is charged with the change that really happened, not with the requested delta.
  // Dragging column 0 by -80 stops at 44, a change of -56, so column 3 grows from 300 to 356 and
  // not to 380. Dragging by 2000 changes column 0 by 860, more than column 3 can give above its
  // minimum of 50, so the sum grows past 680.
  const Case cases[] = {
      {0, 50, {150, 200, 80, 250}},    // the last flexible column gives back exactly
      {0, -80, {44, 200, 80, 356}},    // stops at 44
      {0, 2000, {960, 200, 80, 50}},   // stops at 960, the giver at max(min, 44)
      {3, 40, {100, 160, 80, 340}},    // the last flexible other than the dragged one lies left of it
      {1, -500, {100, 44, 80, 456}},
  };
  for (const Case& c : cases) {
    // A fresh copy for each case, because drag_column changes the list in place.
    std::vector<float> widths = start;
    data_table::drag_column(widths, columns, c.column, c.delta);
    EXPECT_EQ(widths, c.widths) << c.column << " " << c.delta;
  }
  // The only flexible column resizes without anyone giving back.
  const std::vector<DataTableColumn> one = {fixed(100), flexible(1, 120), fixed(80)};
  std::vector<float> widths = {100, 200, 80};
  // The sum grows from 380 to 410 here, since fixed columns do not compensate for a drag.
  data_table::drag_column(widths, one, 1, 30);
  EXPECT_EQ(widths, (std::vector<float>{100, 230, 80}));
}

// The stored record holds the widths together with the available width they were made for. The
// difference between that and the current width goes to the last flexible column alone, so the
// widths the user dragged elsewhere survive a window resize.
TEST(DataTableWidths, StoredWidthsFollowTheAvailableWidthThroughTheLastFlexibleColumn) {
  WidgetFrame f;
  Context& ctx = f.headless.ctx;
  const Id key = Id::from_name("rtsp-rtp-datatable");
  const std::vector<DataTableColumn> columns = {fixed(100), flexible(1, 120), fixed(80), flexible(2, 60)};
  data_table::store_column_widths(ctx, key.with("col-widths"), {110, 200, 90, 300}, 700);
  // A difference of 0.4 is taken as no change: the widths stay, and so does the recorded 700, as
  // the next check shows.
  EXPECT_EQ(data_table::resolve_column_widths(ctx, key, columns, 700.4f), (std::vector<float>{110, 200, 90, 300}));
  EXPECT_EQ(data_table::load_column_widths(ctx, key.with("col-widths"))->available, 700);
  // 50 less is available, so the last flexible column goes from 300 to 250. The result is stored
  // with the new 650, and the next call starts from there.
  EXPECT_EQ(data_table::resolve_column_widths(ctx, key, columns, 650), (std::vector<float>{110, 200, 90, 250}));
  EXPECT_EQ(data_table::load_column_widths(ctx, key.with("col-widths"))->available, 650);
  // Now 550 less is available, but the last column stops at its minimum of 60. The widths then add
  // up to 460, more than the 100 on offer: stored columns are not squeezed the way computed ones
  // are.
  EXPECT_EQ(data_table::resolve_column_widths(ctx, key, columns, 100), (std::vector<float>{110, 200, 90, 60}));
  // A stored list of another length is ignored, and kept.
  const std::vector<DataTableColumn> three = {fixed(100), flexible(1, 120), fixed(80)};
  EXPECT_EQ(data_table::resolve_column_widths(ctx, key, three, 700), data_table::computed_widths(three, 700));
  EXPECT_TRUE(data_table::load_column_widths(ctx, key.with("col-widths")));
}

// A column that is not the current sort starts ascending, whatever direction the other column had.
// The current one flips between the two directions; there is no step back to unsorted.
TEST(DataTableHeader, SortRequests) {
  EXPECT_EQ(data_table::sort_request_for(2, std::nullopt), (ColumnSort{2, SortDirection::Ascending}));
  EXPECT_EQ(data_table::sort_request_for(2, ColumnSort{1, SortDirection::Descending}), (ColumnSort{2, SortDirection::Ascending}));
  EXPECT_EQ(data_table::sort_request_for(2, ColumnSort{2, SortDirection::Ascending}), (ColumnSort{2, SortDirection::Descending}));
  EXPECT_EQ(data_table::sort_request_for(2, ColumnSort{2, SortDirection::Descending}), (ColumnSort{2, SortDirection::Ascending}));
}

// One fill wins per row: selection before hover, hover before stripe. Stripes go to odd row
// indices, so row 1 has one and row 2 has none.
TEST(DataTableRows, BackgroundFills) {
  for (const Theme& theme : {Theme::dark_theme(), Theme::light_theme()}) {
    const Color selected = theme.accent_subtle.scaled(theme.dark ? 0.85f : 0.92f);
    const Color hovered = color::linear_multiply(theme.accent_subtle, 0.45f);
    const Color stripe = color::lerp(theme.background, theme.surface, 0.45f);
    EXPECT_EQ(data_table::row_fill(theme, 1, false, false, true, true), stripe);
    EXPECT_EQ(data_table::row_fill(theme, 2, false, false, true, true), std::nullopt);
    EXPECT_EQ(data_table::row_fill(theme, 1, false, false, false, true), std::nullopt);
    EXPECT_EQ(data_table::row_fill(theme, 1, true, true, true, true), selected);
    EXPECT_EQ(data_table::row_fill(theme, 1, false, true, true, true), hovered);
    EXPECT_EQ(data_table::row_fill(theme, 1, false, true, true, false), stripe);  // a disabled table shows no hover
  }
  RecordingPainter last_row, inner_row;
  const Theme theme = Theme::dark_theme();
  const Rect rect{{0, 0}, {300, 24}};
  // Row 4 of 5 is the last one, row 3 is not; the separator depends on the index and the count
  // passed here.
  data_table::paint_row_background(last_row.painter(), rect, 4, 5, true, false, true, false, true, theme);
  data_table::paint_row_background(inner_row.painter(), rect, 3, 5, false, false, false, false, true, theme);
  EXPECT_TRUE(last_row.shapes_of<LineShape>().empty());  // the last row has no separator
  ASSERT_EQ(inner_row.shapes_of<LineShape>().size(), 1u);
  EXPECT_EQ(inner_row.shapes_of<LineShape>()[0].stroke, (Stroke{1.0f, color::linear_multiply(theme.border, 0.44f)}));
  const auto rects = last_row.shapes_of<RectShape>();
  // The shapes are told apart by paint order, so the bar and the ring must stay on top of the fill
  // and in this sequence.
  ASSERT_EQ(rects.size(), 3u);  // fill, selection bar, focus ring
  // The bar sits at the left edge, inset by 3 at top and bottom: 3 to 21 in a row of 24.
  EXPECT_EQ(rects[1].rect, (Rect{{0, 3}, {2.5f, 21}}));
  EXPECT_EQ(rects[1].fill, theme.accent);
  EXPECT_EQ(rects[2].rect, rect.shrink(1));
  EXPECT_EQ(rects[2].stroke, (Stroke{1.25f, theme.accent}));
}

TEST(DataTableRows, VisibleRangeAndLoadingMore) {
  // The end is exclusive. 200 points hold 5.9 rows of 34, but up to 7 rows can be touched when
  // both the first and the last are cut, hence 0 to 7.
  EXPECT_EQ(data_table::visible_range(0, Rect{{0, 0}, {10, 200}}, 34, 100), (data_table::RowRange{0, 7}));
  EXPECT_EQ(data_table::visible_range(-3400, Rect{{0, 0}, {10, 200}}, 34, 100000), (data_table::RowRange{100, 107}));
  // Scrolled by 3390, the view begins inside row 99, since 3390 / 34 is 99.7. The end is cut to
  // the 102 rows there are.
  EXPECT_EQ(data_table::visible_range(-3390, Rect{{0, 0}, {10, 200}}, 34, 102), (data_table::RowRange{99, 102}));
  EXPECT_EQ(data_table::visible_range(0, Rect{{0, 0}, {10, 200}}, 34, 0), (data_table::RowRange{0, 0}));
  // An unknown total never asks for more, and neither does a total already reached, even with the
  // view at the very end.
  EXPECT_FALSE(data_table::needs_more_rows(500, std::nullopt, 500, 120));
  EXPECT_FALSE(data_table::needs_more_rows(500, 500, 500, 120));
  // More rows are wanted once the position plus the threshold reaches the loaded count: 379 + 120
  // is 499 and falls short of 500, 380 + 120 meets it.
  EXPECT_FALSE(data_table::needs_more_rows(500, 2000, 379, 120));
  EXPECT_TRUE(data_table::needs_more_rows(500, 2000, 380, 120));
  // The largest threshold means always ask. A plain 20 + SIZE_MAX would wrap around to 19 and
  // answer no.
  EXPECT_TRUE(data_table::needs_more_rows(500, 2000, 20, SIZE_MAX));
}

// A row keeps a cursor, next, and each cell call takes the column under it and moves on. A cell
// too narrow to show anything must still advance, or the following cells would land one column too
// far left.
TEST(DataTableRows, CellsFillColumnsLeftToRight) {
  WidgetFrame f;
  const Theme theme = Theme::dark_theme();
  std::vector<bool> custom_ran;
  f.frame([&](Ui& ui) {
    const std::vector<DataTableColumn> columns = {{"#", ColumnWidth::fixed(60), true, ColumnAlign::Right},
                                                  {"narrow", ColumnWidth::fixed(18), false, ColumnAlign::Left},
                                                  {"tiny", ColumnWidth::fixed(17), false, ColumnAlign::Left},
                                                  {"info", ColumnWidth::fixed(100), false, ColumnAlign::Center}};
    const Rect rect{{10, 0}, {400, 24}};
    // From the left edge at 10 the columns span 10 to 70, 70 to 88, 88 to 105 and 105 to 205. With
    // insets of 8 on both sides, the two narrow ones keep 2 points and 1 point.
    TableRow row{ui, data_table::cell_spans(rect.left(), {60, 18, 17, 100}, columns), rect, 0, theme};
    EXPECT_EQ(row.spans[1], (CellSpan{70, 88, ColumnAlign::Left}));
    data_table::mono_cell(row, "1234");
    data_table::text_cell(row, "hidden");  // 2 points inside its insets: nothing is painted
    custom_ran.push_back(data_table::custom_cell(row, [](Ui&) {}));  // 1 point: does not run
    data_table::badge_cell(row, "gap", Tone::warning);
    data_table::text_cell(row, "past the last column");
    // The fifth call found no column and left the cursor at the column count, so surplus cells are
    // harmless.
    EXPECT_EQ(row.next, 4u);
    custom_ran.push_back(data_table::custom_cell(row, [](Ui&) {}));
  });
  EXPECT_EQ(custom_ran, (std::vector<bool>{false, false}));
  const auto texts = f.shapes_of<TextShape>();
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0].galley.text, "1234");
  EXPECT_EQ(texts[0].galley.font, FontId::monospace(12.0f));
  // The first column ends at 70, and 70 - 8 is 62.
  EXPECT_FLOAT_EQ(texts[0].position.x + texts[0].galley.size.x, 62.0f);  // right-aligned 8 in from the edge
  EXPECT_EQ(texts[1].galley.text, "gap");
  EXPECT_FLOAT_EQ(texts[1].position.x + texts[1].galley.size.x * 0.5f, 155.0f);  // the badge centred in its cell
}

TEST(DataTableFollow, Decisions) {
  using data_table::FollowFrame;
  // A state left by a frame that was following with 50 rows at offset 800, the bottom. The last
  // flag records that auto-follow was switched on then.
  const AutoFollowState at_bottom{50, 7, 800.0f, true, true};
  FollowFrame base;
  base.auto_follow = true;
  base.row_count = 50;
  base.row_height = 24;
  base.viewport_height = 400;
  base.max_offset = 800;
  // Applies one change to a copy of the base frame, so no case leaks into the next. In the base,
  // 1.5 rows are 36 points, which puts the edge of the bottom zone at offset 764.
  auto with = [&](auto change) {
    FollowFrame frame = base;
    change(frame);
    return data_table::following_after_scroll(frame);
  };
  EXPECT_TRUE(with([](FollowFrame& f) { f.max_offset = 1; }));  // nothing to scroll
  // The offset lags behind the bottom here, but the row count grew from 50 to 60, so the gap comes
  // from new rows and not from the user. The next case has the same offset without new rows and
  // counts as scrolling up.
  EXPECT_TRUE(with([&](FollowFrame& f) { f.following = true; f.stored = at_bottom; f.offset = 700; f.row_count = 60; }));  // rows arrived
  EXPECT_FALSE(with([&](FollowFrame& f) { f.following = true; f.stored = at_bottom; f.offset = 700; }));  // scrolled up
  EXPECT_TRUE(with([&](FollowFrame& f) { f.following = true; f.stored = at_bottom; f.offset = 790; }));  // within 1.5 rows
  // Following was stopped and the offset has not moved since, so it stays stopped. Moving down
  // from 700 to 780 comes within 36 of the bottom and resumes it.
  EXPECT_FALSE(with([&](FollowFrame& f) { f.stored = AutoFollowState{50, 7, 700, false, true}; f.offset = 700; }));
  EXPECT_TRUE(with([&](FollowFrame& f) { f.stored = AutoFollowState{50, 7, 700, false, true}; f.offset = 780; }));
  // A wheel step down resumes following only inside the bottom zone: 770 is 30 away, 700 is 100
  // away.
  EXPECT_TRUE(with([&](FollowFrame& f) { f.wheel_down = true; f.offset = 770; }));
  EXPECT_FALSE(with([&](FollowFrame& f) { f.wheel_down = true; f.offset = 700; }));
  // The bar: within max(1.5 rows, 4 track points) of the bottom.
  EXPECT_TRUE(with([&](FollowFrame& f) { f.bar_interaction = true; f.offset = 800 - 8.5f; }));
  // Dragging the bar away from the bottom ends following even if it was on.
  EXPECT_FALSE(with([&](FollowFrame& f) { f.bar_interaction = true; f.following = true; f.offset = 600; }));
  // The switch comes first: with auto-follow off, even a list with nothing to scroll does not
  // follow.
  EXPECT_FALSE(with([&](FollowFrame& f) { f.auto_follow = false; f.max_offset = 1; }));
  EXPECT_TRUE(data_table::following_at_start(true, std::nullopt));
  EXPECT_TRUE(data_table::following_at_start(true, AutoFollowState{5, 0, 0, false, false}));  // turned on again
  // The user stopped following while auto-follow stayed on, and that choice holds at the start of
  // the next frame.
  EXPECT_FALSE(data_table::following_at_start(true, AutoFollowState{5, 0, 0, false, true}));
  EXPECT_FALSE(data_table::following_at_start(false, std::nullopt));
  // 2399 of content less the viewport of 300 is 2099. With the viewport lifted to 64 the result is
  // 2335, and five rows, 119 high, fit and give 0 instead of a negative offset.
  EXPECT_EQ(data_table::bottom_offset(100, 24, 300, INFINITY), 2099);  // 2400 of rows, less the last separator
  EXPECT_EQ(data_table::bottom_offset(100, 24, 30, INFINITY), 2335);  // a viewport of at least 64
  EXPECT_EQ(data_table::bottom_offset(5, 24, 300, INFINITY), 0);
}

TEST(DataTableRows, ContentHeightLeavesOutTheLastSeparator) {
  // No rows give 0, not the -1 that taking off a separator would leave.
  EXPECT_EQ(data_table::content_height(0, 22), 0);
  EXPECT_EQ(data_table::content_height(1, 22), 21);
  EXPECT_EQ(data_table::content_height(10, 22), 219);  // the compare table's ten rows in its 219
  EXPECT_EQ(data_table::content_height(3, 0.5f), 0.5f);
}

// A packet list with its caller state, shown at the top of a 600 × 400 region.
struct PacketTable {
  std::size_t rows = 100;
  std::optional<std::size_t> selected;
  std::optional<ColumnSort> sort;
  bool auto_follow = false;
  std::optional<std::size_t> total;
  DataTableResponse last;
  // The row indices the table asked for in the latest frame, in the order it asked.
  std::vector<std::size_t> built;
  void operator()(Ui& ui) {
    DataTable table{.selected_row = selected,
                    .total_rows = total,
                    .row_height = 24.0f,
                    .sort = sort,
                    .id = Id::from_name("rtsp-rtp-datatable"),
                    .columns = {{"#", ColumnWidth::fixed(68), true, ColumnAlign::Right},
                                {"PT", ColumnWidth::fixed(58), false, ColumnAlign::Left},
                                {"Size", ColumnWidth::fixed(82), true, ColumnAlign::Right},
                                {"Continuity", ColumnWidth::flexible(1, 120), false, ColumnAlign::Left}},
                    .empty_title = "No packets",
                    .empty_description = "Run a probe to capture RTP packets.",
                    .load_more_threshold = 10,
                    .height = 240.0f,
                    .striped = true,
                    .auto_follow = auto_follow};
    // Cleared before each show, so the list tells what one frame built and not a sum over frames.
    built.clear();
    last = data_table::show(ui, table, rows, [&](TableRow& row, std::size_t i) {
      built.push_back(i);
      data_table::mono_cell(row, std::to_string(i + 1));
    });
    // The response is applied after drawing, so a new selection or sort is handed to the table one
    // frame later.
    if (last.clicked_row) selected = last.clicked_row;
    if (last.sort_request) sort = last.sort_request;
  }
};

// Header 32 at y 1..33, divider, rows of 24 from y 34.
constexpr float kFirstRowTop = 34.0f;
// The middle of a row counted from the top of the view: index 3 gives y = 34 + 12 + 72 = 118. It
// matches the row's own index only while the table is not scrolled.
Vec2 row_point(std::size_t visible_index) { return {200, kFirstRowTop + 12 + 24.0f * float(visible_index)}; }
// x_edge is a column's right edge measured from the table's inside, which begins at x = 1; 17 is
// the middle of the header.
Vec2 handle_point(float x_edge) { return {1 + x_edge, 17}; }

TEST(DataTable, BuildsOnlyTheVisibleRows) {
  WidgetFrame f;
  PacketTable table;
  table.rows = 100000;
  const FrameOutput out = f.frame([&](Ui& ui) { table(ui); });
  EXPECT_EQ(table.last.first_visible_row, 0u);
  // The view starts at row 0, so the exclusive end equals the number of rows built.
  EXPECT_EQ(table.last.end_visible_row, table.built.size());
  EXPECT_LE(table.built.size(), 12u);
  EXPECT_FALSE(table.last.needs_more_rows);
  // The id repeats the nesting of the frame's region, the table and the row. The index counts from
  // 0 and the label from 1.
  const AccessNode* first = out.access_tree.find(f.headless.ctx.root_id().with("widgets").with(Id::from_name("rtsp-rtp-datatable")).with("row", 0));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->label, "Row 1");
}

TEST(DataTable, HeaderClicksRequestSortsAndHandlesResize) {
  WidgetFrame f;
  PacketTable table;
  auto draw = [&](Ui& ui) { table(ui); };
  f.frame(draw);
  // The middle of the column: 82 / 2 is 41, past the columns of 68 and 58.
  f.headless.click({1 + 68 + 58 + 41, 17});  // "Size"
  f.frame(draw);
  EXPECT_EQ(table.last.sort_request, (ColumnSort{2, SortDirection::Ascending}));
  f.headless.click({1 + 68 + 58 + 41, 17});
  f.frame(draw);
  // The direction flips because the caller stored the first request and passed it back in; a
  // caller that dropped it would get Ascending again.
  EXPECT_EQ(table.last.sort_request, (ColumnSort{2, SortDirection::Descending}));
  f.headless.click({1 + 68 + 29, 17});  // "PT" is not sortable
  f.frame(draw);
  EXPECT_FALSE(table.last.sort_request);

  // Drag the handle between "#" and "PT" 30 to the right: the flexible column gives back.
  const Id widths_id = f.headless.ctx.root_id().with("widgets").with(Id::from_name("rtsp-rtp-datatable")).with("col-widths");
  const Vec2 handle = handle_point(68);
  f.headless.move_to(handle);
  f.headless.press(handle);
  f.frame(draw);
  // Two moves, to 20 and then to 30 from the grab point, must widen the column by 30 in total, not
  // by 50.
  f.headless.move_to(handle + Vec2{20, 0});
  f.frame(draw);
  f.headless.move_to(handle + Vec2{30, 0});
  f.frame(draw);
  // The drag runs over a sortable header and must not count as a click on it.
  EXPECT_FALSE(table.last.sort_request);
  f.headless.release(handle + Vec2{30, 0});
  f.frame(draw);
  const auto stored = data_table::load_column_widths(f.headless.ctx, widths_id);
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->widths[0], 98.0f);
  // The inside is 598 wide, so the flexible column began at 598 - 208 = 390 and ends at 360.
  EXPECT_EQ(stored->widths[3], 598.0f - 68 - 58 - 82 - 30);
  // A double click on any handle goes back to the computed widths and forgets the stored ones.
  const Vec2 other = handle_point(98 + 58);
  f.headless.click(other);
  f.frame(draw);
  f.headless.click(other);
  f.frame(draw);
  EXPECT_FALSE(data_table::load_column_widths(f.headless.ctx, widths_id));
}

TEST(DataTable, ClicksDoubleClicksAndArrowKeys) {
  WidgetFrame f;
  PacketTable table;
  table.rows = 5;
  auto draw = [&](Ui& ui) { table(ui); };
  f.frame(draw);
  f.headless.key(Key::ArrowDown);  // no focused row yet
  f.frame(draw);
  EXPECT_FALSE(table.last.clicked_row);
  f.headless.click(row_point(3));
  f.frame(draw);
  f.headless.click(row_point(3));
  f.frame(draw);
  // The second click of a pair is reported as a click and as a double click in the same frame.
  EXPECT_EQ(table.last.clicked_row, 3u);
  EXPECT_EQ(table.last.double_clicked_row, 3u);
  f.headless.key(Key::ArrowDown);
  f.frame(draw);
  EXPECT_EQ(table.last.clicked_row, 4u);
  // The step stays on the row it started from, and a row that does not change is not reported as
  // clicked.
  f.headless.key(Key::ArrowDown);  // already the last row
  f.frame(draw);
  EXPECT_FALSE(table.last.clicked_row);
  f.headless.key(Key::ArrowUp, Modifiers{.ctrl = true});
  f.frame(draw);
  EXPECT_FALSE(table.last.clicked_row);
  f.headless.key(Key::ArrowUp);
  f.frame(draw);
  EXPECT_EQ(table.last.clicked_row, 3u);
  // The keys go from the focused row, whatever the caller selects meanwhile.
  table.selected = 0;
  f.frame(draw);
  f.headless.key(Key::ArrowUp);
  f.frame(draw);
  EXPECT_EQ(table.last.clicked_row, 2u);
  f.headless.key(Key::Home);
  f.frame(draw);
  EXPECT_EQ(table.last.clicked_row, 0u);
  f.headless.key(Key::ArrowUp);  // row 0
  f.frame(draw);
  EXPECT_FALSE(table.last.clicked_row);
}

TEST(DataTable, FollowsAppendedRowsUntilAWheelStepUpAndResumesAtTheBottom) {
  WidgetFrame f;
  PacketTable table;
  table.auto_follow = true;
  table.rows = 50;
  auto draw = [&](Ui& ui) { table(ui); };
  // The first frames let the view settle at the bottom, because a scroll offset set in one frame
  // shows in a later one. For the same reason each append below is followed by two frames.
  for (int i = 0; i < 3; ++i) f.frame(draw);
  EXPECT_EQ(table.last.end_visible_row, 50u);
  for (int i = 0; i < 5; ++i) {
    table.rows += 7;
    f.frame(draw);
    f.frame(draw);
    EXPECT_EQ(table.last.end_visible_row, table.rows);  // the last row stays in view
  }
  // The pointer must be over the rows for the table to receive the wheel.
  f.headless.move_to(row_point(2));
  f.headless.pending.push_back(WheelEvent{{0, 40}, {}});
  f.frame(draw);
  f.frame(draw);
  const std::size_t end_after_wheel = table.last.end_visible_row;
  EXPECT_LT(end_after_wheel, table.rows);
  table.rows += 7;
  f.frame(draw);
  f.frame(draw);
  // Rows appended below do not shift the offset, so the same rows stay in view.
  EXPECT_EQ(table.last.end_visible_row, end_after_wheel);  // not following: the view stays
  // More steps than needed do no harm: the offset stops at the bottom.
  for (int i = 0; i < 20; ++i) {
    f.headless.pending.push_back(WheelEvent{{0, -40}, {}});
    f.frame(draw);
  }
  table.rows += 7;
  f.frame(draw);
  f.frame(draw);
  EXPECT_EQ(table.last.end_visible_row, table.rows);  // back at the bottom: following again
}

TEST(DataTable, FewRowsAlwaysFollowAndNoRowsShowTheEmptyState) {
  WidgetFrame f;
  PacketTable table;
  table.auto_follow = true;
  table.rows = 3;
  const Id follow = f.headless.ctx.root_id().with("widgets").with(Id::from_name("rtsp-rtp-datatable")).with("auto-follow");
  f.frame([&](Ui& ui) { table(ui); });
  // Three rows are 71 high and leave nothing to scroll, which counts as being at the bottom.
  EXPECT_TRUE(data_table::load_auto_follow(f.headless.ctx, follow)->following);
  table.rows = 0;
  f.frame([&](Ui& ui) { table(ui); });
  EXPECT_EQ(table.last.first_visible_row, 0u);
  EXPECT_EQ(table.last.end_visible_row, 0u);
  EXPECT_TRUE(table.built.empty());
  // Emptying the table resets the state to following, so rows that arrive later are followed from
  // the start.
  const AutoFollowState reset = *data_table::load_auto_follow(f.headless.ctx, follow);
  EXPECT_EQ(reset.row_count, 0u);
  EXPECT_TRUE(reset.following);
  std::vector<std::string> texts;
  for (const TextShape& t : f.shapes_of<TextShape>()) texts.push_back(t.galley.text);
  EXPECT_NE(std::find(texts.begin(), texts.end(), "No packets"), texts.end());
  EXPECT_NE(std::find(texts.begin(), texts.end(), "Run a probe to capture RTP packets."), texts.end());
}

TEST(DataTable, AsksForMoreRowsNearTheEndOfThoseHandedIn) {
  WidgetFrame f;
  PacketTable table;
  table.rows = 15;
  f.frame([&](Ui& ui) { table(ui); });
  EXPECT_FALSE(table.last.needs_more_rows);  // no total: never
  table.total = 400;
  f.frame([&](Ui& ui) { table(ui); });
  // With 15 rows handed in, the view ends less than the threshold of 10 rows before the last one.
  // With 100 rows it ends far earlier, so nothing is asked for although 300 are still to come.
  EXPECT_TRUE(table.last.needs_more_rows);
  table.rows = 100;
  f.frame([&](Ui& ui) { table(ui); });
  EXPECT_FALSE(table.last.needs_more_rows);
}

}  // namespace
}  // namespace korvane::orvex
