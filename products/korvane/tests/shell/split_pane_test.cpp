// The split pane driven headless: its size lives per split in the toolkit's memory, the handle
// drags and resets it, and a region narrower than the widget's minimum still gets 96 × 64.
#include <gtest/gtest.h>

#include "frame_fixture.hpp"
#include "ui/kit/split_pane.hpp"

namespace korvane::ui::shell {
namespace {

using orvex::Rect;
using orvex::Vec2;

class SplitPaneDrive : public ::testing::Test {
 protected:
  // Draws the split in a region of `size`; returns the primary pane's rectangle.
  Rect draw(const kit::SplitPane& split, Vec2 size = {1000.0f, 600.0f}) {
    Rect primary;
    frame.frame(
        [&](orvex::Ui& ui) {
          kit::split_pane::show(
              ui, split, [&](orvex::Ui& pane) { primary = pane.max_rect(); }, [](orvex::Ui&) {});
        },
        size);
    return primary;
  }

  testing::ShellFrame frame;
};

TEST_F(SplitPaneDrive, LiveWallStartsAtItsDefaultAndDoubleClickResets) {
  EXPECT_FLOAT_EQ(draw(kit::split_pane::live_wall).width(), 284.0f);
  // Drag the handle 100 to the right, then double-click it.
  frame.headless.move_to({288.0f, 300.0f});
  draw(kit::split_pane::live_wall);
  frame.headless.press({288.0f, 300.0f});
  draw(kit::split_pane::live_wall);
  frame.headless.move_to({388.0f, 300.0f});
  draw(kit::split_pane::live_wall);
  frame.headless.release({388.0f, 300.0f});
  EXPECT_FLOAT_EQ(draw(kit::split_pane::live_wall).width(), 384.0f);
  // Far past the bound: the dock stops at 512.
  frame.headless.press({388.0f, 300.0f});
  draw(kit::split_pane::live_wall);
  frame.headless.move_to({900.0f, 300.0f});
  draw(kit::split_pane::live_wall);
  frame.headless.release({900.0f, 300.0f});
  EXPECT_FLOAT_EQ(draw(kit::split_pane::live_wall).width(), 512.0f);
  frame.headless.move_to({516.0f, 300.0f});
  draw(kit::split_pane::live_wall);
  frame.headless.click({516.0f, 300.0f});
  draw(kit::split_pane::live_wall);
  frame.headless.click({516.0f, 300.0f});
  draw(kit::split_pane::live_wall);
  EXPECT_FLOAT_EQ(draw(kit::split_pane::live_wall).width(), 284.0f);
}

TEST_F(SplitPaneDrive, DraggingARightSplitRightwardShrinksItsPrimary) {
  const kit::SplitPane right{"right-split", 300.0f, 100.0f, 100.0f, kit::SplitSide::Right};
  EXPECT_FLOAT_EQ(draw(right).width(), 300.0f);
  frame.headless.move_to({696.0f, 300.0f});
  draw(right);
  frame.headless.press({696.0f, 300.0f});
  draw(right);
  frame.headless.move_to({756.0f, 300.0f});
  draw(right);
  frame.headless.release({756.0f, 300.0f});
  EXPECT_FLOAT_EQ(draw(right).width(), 240.0f);
}

TEST_F(SplitPaneDrive, AShrunkWindowMovesTheHandleAndItStays) {
  EXPECT_FLOAT_EQ(draw(kit::split_pane::live_wall, {1000.0f, 600.0f}).width(), 284.0f);
  const Rect narrow = draw(kit::split_pane::live_wall, {60.0f, 40.0f});
  // The widget keeps 96 × 64: usable 88, each minimum halved to 44.
  EXPECT_FLOAT_EQ(narrow.width(), 44.0f);
  EXPECT_FLOAT_EQ(narrow.height(), 64.0f);
  EXPECT_FLOAT_EQ(draw(kit::split_pane::live_wall, {1000.0f, 600.0f}).width(), 240.0f);
}

}  // namespace
}  // namespace korvane::ui::shell
