#include "ui/wall/wall_grid_layout.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "services/i18n/app_catalog.hpp"

namespace korvane::ui::wall {
namespace {

orvex::i18n::Catalog english() { return services::i18n::app_catalog(orvex::i18n::Language::English); }

using orvex::Rect;
using orvex::Vec2;

TEST(WallGrid, CellsShrinkToTheMinimumThenTheGridScrollsBothWays) {
  constexpr float bar = 10.0f;  // the theme's scroll bar
  struct Case {
    WallLayout layout;
    Vec2 available;
    Vec2 cell;
    bool across;  // a horizontal bar
    bool down;    // a vertical bar
  };
  const Case cases[] = {
      // 142.5 wide raised to 220: the 910-px rows scroll sideways, and the bar below takes
      // its height from the rows.
      {WallLayout::Grid4x4, {600, 900}, {220, 215}, true, false},
      {WallLayout::Single1x1, {1200, 800}, {1200, 800}, false, false},  // the whole pane
      {WallLayout::Single1x1, {100, 100}, {220, 196}, true, true},      // never below 220 × 196
      {WallLayout::Grid2x2, {1010, 610}, {500, 300}, false, false},
      {WallLayout::Grid4x4, {1300, 1000}, {317.5f, 242.5f}, false, false},
      {WallLayout::Grid2x2, {1010, 402}, {500, 196}, false, false},  // exactly tall enough: no bar
      // Rows taller than the pane scroll: the bar's width is left beside the last column.
      {WallLayout::Grid3x3, {1000, 500}, {323.33333f, 196}, false, true},
      {WallLayout::Grid4x4, {1058, 712}, {254.5f, 196}, false, true},  // the default window's 4×4 wall
      // The smallest window with the dock open: 220 × 196 cells, scrolled both ways.
      {WallLayout::Grid4x4, {584, 530}, {220, 196}, true, true},
      // Wide enough without a vertical bar, too narrow once the rows need one.
      {WallLayout::Grid2x2, {455, 400}, {220, 196}, true, true},
  };
  for (const Case& c : cases) {
    const int n = layout_columns(c.layout);
    const GridGeometry grid = grid_geometry(n, c.available, bar);
    const std::string where = std::to_string(n) + " columns in " + std::to_string(c.available.x) + "x" +
                              std::to_string(c.available.y);
    EXPECT_NEAR(grid.cell.x, c.cell.x, 1e-3) << where;
    EXPECT_NEAR(grid.cell.y, c.cell.y, 1e-3) << where;
    EXPECT_EQ(grid.scrolls_across, c.across) << where;
    EXPECT_EQ(grid.scrolls_down, c.down) << where;
    EXPECT_NEAR(grid.content.x, float(n) * grid.cell.x + kGridGap * float(n - 1), 1e-3) << where;
    EXPECT_NEAR(grid.content.y, float(n) * grid.cell.y + kGridGap * float(n - 1), 1e-3) << where;
    // What does not scroll fits beside the other direction's bar; cells above the minimum fill it.
    const float width = c.available.x - (grid.scrolls_down ? bar : 0.0f);
    const float height = c.available.y - (grid.scrolls_across ? bar : 0.0f);
    EXPECT_EQ(grid.content.x > width + 0.5f, grid.scrolls_across) << where;
    EXPECT_EQ(grid.content.y > height + 0.5f, grid.scrolls_down) << where;
    if (grid.cell.x > kMinCellWidth) EXPECT_NEAR(grid.content.x, width, 1e-2) << where;
    if (grid.cell.y > kMinCellHeight) EXPECT_NEAR(grid.content.y, height, 1e-2) << where;
  }
  // A 4×4 row of 220-px cells is 910 px wide, wider than a 600-px pane.
  EXPECT_EQ(4 * 220 + 3 * kGridGap, 910);
}

TEST(WallGrid, OnlyCellsInViewAreVisible) {
  struct Case {
    int columns;
    Vec2 cell;
    Vec2 view;
    Vec2 offset;
    std::vector<std::size_t> slots;
  };
  const Case cases[] = {
      {1, {1200, 800}, {1200, 800}, {0, 0}, {0}},  // 1×1: one cell, the other cameras are not on the wall
      {2, {500, 300}, {1010, 610}, {0, 0}, {0, 1, 2, 3}},
      {4, {220, 196}, {574, 520}, {0, 0}, {0, 1, 2, 4, 5, 6, 8, 9, 10}},  // the smallest window, unscrolled
      // Scrolled to the far corner (910 − 574, 814 − 520): columns 1-3 and rows 1-3 show.
      {4, {220, 196}, {574, 520}, {336, 294}, {5, 6, 7, 9, 10, 11, 13, 14, 15}},
      // A cell whose edge meets the view's edge does not show; one pixel of it does.
      {4, {220, 196}, {460, 196}, {0, 0}, {0, 1}},
      {4, {220, 196}, {461, 196}, {0, 0}, {0, 1, 2}},
      {4, {220, 196}, {450, 196}, {0, 205}, {4, 5}},  // past the first row and its gap
      {4, {220, 196}, {450, 196}, {0, 217}, {4, 5, 8, 9}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(visible_slots(c.columns, c.cell, c.view, c.offset), c.slots)
        << c.columns << " columns, view " << c.view.x << "x" << c.view.y << " at " << c.offset.x << "," << c.offset.y;
  }
}

TEST(WallGrid, SlotsTakeTheSavedCamerasInOrder) {
  const auto three_in_2x2 = slot_cameras(WallLayout::Grid2x2, 3);
  ASSERT_EQ(three_in_2x2.size(), 4u);
  EXPECT_EQ(three_in_2x2[0], 0u);
  EXPECT_EQ(three_in_2x2[2], 2u);
  EXPECT_FALSE(three_in_2x2[3].has_value());
  EXPECT_EQ(empty_slot_text(english(), 4), "CAM SLOT 4 \u2014 Add camera in left dock");

  const auto twenty_in_4x4 = slot_cameras(WallLayout::Grid4x4, 20);
  ASSERT_EQ(twenty_in_4x4.size(), 16u);
  for (std::size_t i = 0; i < 16; ++i) EXPECT_EQ(twenty_in_4x4[i], i);

  EXPECT_EQ(slot_cameras(WallLayout::Single1x1, 5).size(), 1u);
}

TEST(WallGrid, LayoutLabelsAndBadges) {
  const std::pair<WallLayout, std::string_view> labels[] = {{WallLayout::Single1x1, "1\u00D71"},
                                                            {WallLayout::Grid2x2, "2\u00D72"},
                                                            {WallLayout::Grid3x3, "3\u00D73"},
                                                            {WallLayout::Grid4x4, "4\u00D74"}};
  for (const auto& [layout, label] : labels) EXPECT_EQ(layout_label(layout), label);

  std::unordered_map<std::string, LiveStatus> statuses;
  EXPECT_EQ(layout_badge_text(WallLayout::Grid2x2, live_badge_text(english(), live_count(statuses))),
            "2\u00D72 \u00B7 0 LIVE");
  EXPECT_EQ(layout_badge_tone(0), orvex::Tone::neutral);

  // Only live statuses count: one live and one reconnecting camera give "1 LIVE".
  statuses["cam-1"].state = LiveState::Live;
  statuses["cam-2"].state = LiveState::Reconnecting;
  statuses["cam-3"].state = LiveState::Connecting;
  statuses["cam-4"].state = LiveState::Error;
  EXPECT_EQ(live_count(statuses), 1u);
  EXPECT_EQ(layout_badge_text(WallLayout::Grid3x3, live_badge_text(english(), 1)), "3\u00D73 \u00B7 1 LIVE");
  EXPECT_EQ(layout_badge_tone(1), orvex::Tone::success);
}

TEST(WallGrid, WallColoursByTheme) {
  EXPECT_EQ(wall_colors(true).video_background, orvex::Color::from_hex(0x0B0E13));
  EXPECT_EQ(wall_colors(true).line, orvex::Color::from_hex(0x1D2430));
  EXPECT_EQ(wall_colors(true).danger, orvex::Color::from_hex(0xF87171));
  EXPECT_EQ(wall_colors(false).video_background, orvex::Color::from_hex(0xF1F5F9));
  EXPECT_EQ(wall_colors(false).line, orvex::Color::from_hex(0xD6DEE8));
  EXPECT_EQ(wall_colors(false).danger, orvex::Color::from_hex(0xDC2626));
}

TEST(WallGrid, EmptyWallButtonWidths) {
  struct Case {
    float widest;
    int count;
    float column;
    float width;
  };
  const Case cases[] = {
      {120, 2, 540, 176},   // at least 176 with two buttons
      {120, 3, 540, 152},   // at least 152 with three
      {160, 3, 540, 160},   // the widest label wins while the column allows
      {300, 3, 540, 174},   // (540 − 20) / 3 = 173.3, rounded up
      {180, 3, 300, 110},   // a narrow column still gives 110
      {176.2f, 2, 540, 177},
  };
  for (const Case& c : cases) EXPECT_EQ(empty_wall_button_width(c.widest, c.count, c.column), c.width);
  EXPECT_EQ(button_width_for_label(100, true), 146);
  EXPECT_EQ(button_width_for_label(100, false), 138.5f);
  EXPECT_EQ(button_width_for_label(0, true), 46);
  EXPECT_EQ(empty_wall_panel_size({200, 100}), (Vec2{360, 280}));
  EXPECT_EQ(empty_wall_column_width(1000), 540);
  EXPECT_EQ(empty_wall_column_width(400), 368);
}

TEST(WallGrid, ViewfinderSitsSixteenInside) {
  const auto lines = viewfinder_lines(Rect{{0, 0}, {200, 100}});
  ASSERT_EQ(lines.size(), 12u);
  EXPECT_EQ(lines[0], (ViewfinderLine{{16, 16}, {32, 16}, 1.5f}));
  EXPECT_EQ(lines[1], (ViewfinderLine{{16, 16}, {16, 32}, 1.5f}));
  EXPECT_EQ(lines[7], (ViewfinderLine{{184, 84}, {184, 68}, 1.5f}));
  EXPECT_EQ(lines[8], (ViewfinderLine{{100, 16}, {100, 25}, 1.0f}));
  EXPECT_EQ(lines[9], (ViewfinderLine{{100, 75}, {100, 84}, 1.0f}));
  EXPECT_EQ(lines[10], (ViewfinderLine{{16, 50}, {25, 50}, 1.0f}));
  EXPECT_EQ(lines[11], (ViewfinderLine{{175, 50}, {184, 50}, 1.0f}));
}

// The pane's colour goes only where no cell covers it: the parts and the cells together tile
// the pane once, with no gap and no overlap.
TEST(WallGrid, UncoveredPartsTileThePaneAroundTheCells) {
  const Rect pane{{0, 0}, {100, 60}};
  const std::vector<Rect> cells = {Rect{{10, 10}, {40, 30}}, Rect{{50, 10}, {90, 30}}, Rect{{10, 40}, {40, 80}},
                                   Rect{{-5, -5}, {-1, -1}}};  // the last lies outside the pane
  const auto parts = uncovered_parts(pane, cells);
  for (float y = 0.5f; y < 60.0f; y += 1.0f) {
    for (float x = 0.5f; x < 100.0f; x += 1.0f) {
      const auto contains = [&](const Rect& r) { return x > r.min.x && x < r.max.x && y > r.min.y && y < r.max.y; };
      const auto times = std::count_if(parts.begin(), parts.end(), contains) +
                         std::count_if(cells.begin(), cells.end(), contains);
      ASSERT_EQ(times, 1) << x << ", " << y;
    }
  }
  EXPECT_EQ(uncovered_parts(pane, {}), std::vector<Rect>{pane});
  EXPECT_TRUE(uncovered_parts(pane, {Rect{{-1, -1}, {101, 61}}}).empty());
}

}  // namespace
}  // namespace korvane::ui::wall
