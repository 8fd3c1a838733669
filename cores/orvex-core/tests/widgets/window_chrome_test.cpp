/*
 * Feeds pointer and focus events to a headless context, runs one frame and compares what comes
 * out: window commands, cursor, accessibility tree and recorded shapes. The zone helpers are
 * checked directly as plain functions of their arguments. A test keeps its context across frames,
 * so each step starts from the pointer and focus state the earlier ones left.
 */
#include "components/window_chrome/chrome.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "widget_frame.hpp"

namespace korvane::orvex {
namespace {

using testing::WidgetFrame;

TEST(WindowChrome, ResizeZones) {
  const Rect window = Rect::from_min_size({0, 0}, {800, 600});
  struct Case {
    Vec2 pointer;
    std::optional<ResizeZone> zone;
  };
  // Pins two different reaches: a corner still answers 12 in from both sides but not 13, while an
  // edge answers at 7 but not at 10. The far sides mirror this, as 800 - 788 = 12 and 800 - 793 =
  // 7.
  const Case cases[] = {
      {{12, 12}, ResizeZone::NorthWest},  {{13, 13}, std::nullopt},         {{10, 300}, std::nullopt},
      {{7, 300}, ResizeZone::West},       {{793, 300}, ResizeZone::East},   {{400, 7}, ResizeZone::North},
      {{400, 593}, ResizeZone::South},    {{788, 12}, ResizeZone::NorthEast}, {{788, 588}, ResizeZone::SouthEast},
      {{3, 590}, ResizeZone::SouthWest},  {{400, 300}, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(window_chrome::resize_zone(window, c.pointer), c.zone) << c.pointer.x << "," << c.pointer.y;
  // At 20 high, y = 10 lies within 12 of the top and the bottom alike; the top corner has to win.
  const Rect low = Rect::from_min_size({0, 0}, {800, 20});
  EXPECT_EQ(window_chrome::resize_zone(low, {3, 10}), ResizeZone::NorthWest);
  EXPECT_EQ(window_chrome::resize_zone(low, {795, 10}), ResizeZone::NorthEast);
  EXPECT_EQ(window_chrome::zone_cursor(ResizeZone::East), CursorIcon::resize_horizontal);
  EXPECT_EQ(window_chrome::zone_cursor(ResizeZone::SouthWest), CursorIcon::resize_ne_sw);
  EXPECT_EQ(window_chrome::zone_edges(ResizeZone::SouthEast), resize_edge::bottom | resize_edge::right);
}

TEST(WindowChrome, EdgePressStartsSystemResizeUnlessMaximized) {
  testing::Headless h;
  h.move_to({798, 300});
  FrameOutput out = h.frame([](Ui& ui) { window_chrome::edge_resize(ui.ctx(), {}); });
  EXPECT_EQ(out.cursor, CursorIcon::resize_horizontal);
  EXPECT_TRUE(out.commands.empty());
  h.press({798, 300});
  out = h.frame([](Ui& ui) { window_chrome::edge_resize(ui.ctx(), {}); });
  ASSERT_EQ(out.commands.size(), 1u);
  EXPECT_EQ(out.commands[0].kind, WindowCommand::Kind::start_resize);
  EXPECT_EQ(out.commands[0].edges, resize_edge::right);
  h.release({798, 300});
  // A fresh press, as in the frame that did start a resize, so the missing command here comes from
  // the state flag and not from a missing press.
  h.press({798, 300});
  out = h.frame([](Ui& ui) { window_chrome::edge_resize(ui.ctx(), WindowStateFlags{true, std::nullopt}); });
  EXPECT_TRUE(out.commands.empty());
  EXPECT_EQ(out.cursor, CursorIcon::standard);
}

TEST(WindowChrome, NativeDragOnlyWhileOurWindowIsActive) {
  testing::Headless h;
  FrameOutput out = h.frame([](Ui& ui) { window_chrome::begin_native_drag(ui.ctx()); });
  ASSERT_EQ(out.commands.size(), 1u);
  EXPECT_EQ(out.commands[0].kind, WindowCommand::Kind::start_move);
  // The first frame saw no focus event and counted as active; the queued loss of focus is what
  // suppresses the move.
  h.pending.push_back(WindowFocus{false});
  out = h.frame([](Ui& ui) { window_chrome::begin_native_drag(ui.ctx()); });
  EXPECT_TRUE(out.commands.empty());
}

TEST(WindowChrome, CaptionButtons) {
  WidgetFrame f;
  const WindowCaptions captions{"Close", "Minimize", "Maximize", "Restore"};
  bool closed = false;
  auto draw = [&](bool maximized) {
    // Each draw overwrites `closed`, so it tells about the last frame only.
    return f.frame([&](Ui& ui) { closed = window_chrome::caption_buttons(ui, f.theme(), maximized, true, captions); });
  };
  FrameOutput out = draw(false);
  EXPECT_TRUE(f.shapes_of<LineShape>().empty());  // glyphs only while the strip is hovered
  f.headless.move_to({27.5f, 13});
  out = draw(false);
  EXPECT_EQ(f.shapes_of<PathShape>().size(), 2u);  // the maximise triangles
  EXPECT_EQ(f.shapes_of<LineShape>().size(), 3u);  // minimise bar and the close cross
  f.headless.click({27.5f, 13});
  out = draw(false);
  ASSERT_EQ(out.commands.size(), 1u);
  EXPECT_EQ(out.commands[0].kind, WindowCommand::Kind::set_maximized);
  EXPECT_TRUE(out.commands[0].maximized);
  // 48.5 falls in the rightmost button, 38 to 55, and the next draw answers the click. Drawing as
  // maximized also swaps the Maximize label for Restore.
  f.headless.click({48.5f, 13});
  out = draw(true);
  EXPECT_TRUE(closed);
  int buttons = 0;
  for (const AccessNode* node : out.access_tree.nodes()) {
    if (node->role == AccessRole::button) {
      ++buttons;
      EXPECT_TRUE(node->label == "Close" || node->label == "Minimize" || node->label == "Restore") << *node->label;
    }
  }
  EXPECT_EQ(buttons, 3);
  // Together the three take exactly the 55 × 26 strip, side by side, without overlap.
  std::vector<Rect> hits;
  for (const AccessNode* node : out.access_tree.nodes()) {
    if (node->role == AccessRole::button) hits.push_back(node->bounds);
  }
  // Sorting by left edge keeps the check independent of the tree's order; the widths are 17 + 21 +
  // 17 = 55.
  std::sort(hits.begin(), hits.end(), [](const Rect& a, const Rect& b) { return a.left() < b.left(); });
  ASSERT_EQ(hits.size(), 3u);
  EXPECT_EQ(hits[0], (Rect{{0, 0}, {17, 26}}));
  EXPECT_EQ(hits[1], (Rect{{17, 0}, {38, 26}}));
  EXPECT_EQ(hits[2], (Rect{{38, 0}, {55, 26}}));
  const auto circles = f.shapes_of<CircleShape>();
  ASSERT_GE(circles.size(), 2u);
  EXPECT_EQ(circles[0].radius, 6.5f);
  EXPECT_EQ(circles[0].fill, Color::from_hex(0xFEBC2E));
}

}  // namespace
}  // namespace korvane::orvex
