#include "ui/wall/wall_grid_layout.hpp"

#include <gtest/gtest.h>

#include "services/i18n/app_catalog.hpp"

namespace korvane::ui::wall {
namespace {

orvex::i18n::Catalog english() { return services::i18n::app_catalog(orvex::i18n::Language::English); }

using orvex::Rect;
using orvex::Vec2;

TEST(WallGrid, CellSizesNeverGoBelowTheMinimum) {
  constexpr float bar = 10.0f;  // the theme's scroll bar
  struct Case {
    WallLayout layout;
    Vec2 available;
    Vec2 cell;
  };
  const Case cases[] = {
      {WallLayout::Grid4x4, {600, 900}, {220, 217.5f}},     // 142.5 wide raised to 220
      {WallLayout::Single1x1, {1200, 800}, {1200, 800}},    // the whole pane
      {WallLayout::Single1x1, {100, 100}, {220, 196}},      // never below 220 × 196
      {WallLayout::Grid2x2, {1010, 610}, {500, 300}},
      {WallLayout::Grid4x4, {1300, 1000}, {317.5f, 242.5f}},
      {WallLayout::Grid2x2, {1010, 402}, {500, 196}},       // exactly tall enough: no bar
      // Rows taller than the pane scroll: the bar's width is left beside the last column.
      {WallLayout::Grid3x3, {1000, 500}, {323.33333f, 196}},
      {WallLayout::Grid4x4, {1058, 712}, {254.5f, 196}},    // the default window's 4×4 wall
  };
  for (const Case& c : cases) {
    const Vec2 cell = grid_cell_size(layout_columns(c.layout), c.available, bar);
    EXPECT_NEAR(cell.x, c.cell.x, 1e-3) << int(c.layout) << " " << c.available.x << "x" << c.available.y;
    EXPECT_NEAR(cell.y, c.cell.y, 1e-3) << int(c.layout) << " " << c.available.x << "x" << c.available.y;
    const int n = layout_columns(c.layout);
    const bool scrolls = float(n) * cell.y + kGridGap * float(n - 1) > c.available.y;
    if (cell.x > kMinCellWidth) {
      EXPECT_NEAR(float(n) * cell.x + kGridGap * float(n - 1) + (scrolls ? bar : 0.0f), c.available.x, 1e-2);
    }
  }
  // A 4×4 row of 220-px cells is 910 px wide, wider than a 600-px pane.
  EXPECT_EQ(4 * 220 + 3 * kGridGap, 910);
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

}  // namespace
}  // namespace korvane::ui::wall
