/*
 * Checks where a Ui places regions and when they react to the pointer. Each test passes a Headless
 * context a closure that lays out one frame and stores what it saw in outer variables for the
 * expectations. The pointer tests draw once so that the rect exists, then move or click, then draw
 * again to read the response.
 */
#include "toolkit/ui.hpp"

#include <gtest/gtest.h>

#include "headless.hpp"

namespace korvane::orvex {
namespace {

using testing::Headless;

TEST(UiLayout, DirectionsAndSpacing) {
  Headless h;
  std::vector<Rect> down, right, left;
  h.frame([&](Ui& root) {
    root.set_item_spacing({8, 4});
    for (int i = 0; i < 2; ++i) down.push_back(root.allocate_exact_size({50, 20}, Sense::hover()).rect);
    root.horizontal([&](Ui& row) {
      for (int i = 0; i < 2; ++i) right.push_back(row.allocate_exact_size({30, 10}, Sense::hover()).rect);
    });
    UiBuilder rtl;
    rtl.direction = Direction::right_to_left;
    Ui end = root.new_child(rtl);
    for (int i = 0; i < 2; ++i) left.push_back(end.allocate_exact_size({30, 10}, Sense::hover()).rect);
  });
  EXPECT_EQ(down[0], (Rect{{0, 0}, {50, 20}}));
  // Each item takes its 20 height plus 4 of spacing, so the second starts at 24 and the row at 48;
  // inside the row the step is 30 + 8 = 38.
  EXPECT_EQ(down[1].min, (Vec2{0, 24}));
  EXPECT_EQ(right[0].min, (Vec2{0, 48}));
  EXPECT_EQ(right[1].min, (Vec2{38, 48}));
  EXPECT_EQ(left[0].max.x, 800.0f);
  EXPECT_EQ(left[1].max.x, 800.0f - 30.0f - 8.0f);
}

TEST(UiLayout, NanSizesCountAsZero) {
  Headless h;
  Rect r;
  h.frame([&](Ui& root) { r = root.allocate_exact_size({NAN, 10}, Sense::hover()).rect; });
  // NaN compares unequal to everything, so this passes only if the width became a real zero.
  EXPECT_EQ(r.width(), 0.0f);
}

TEST(UiScope, DisabledScopeSensesNothingAndTagsReachInnerRegions) {
  Headless h;
  Rect rect;
  // Both start true, so the test fails unless the second frame writes false.
  bool clicked = true, enabled = true;
  const std::any* tag = nullptr;
  int tag_value = 0;
  auto ui = [&](Ui& root) {
    UiBuilder disabled;
    disabled.disabled = true;
    disabled.with_tag("marker", 7);
    root.scope(disabled, [&](Ui& scope) {
      Ui inner = scope.new_child(UiBuilder{});
      const Response r = inner.allocate_exact_size({60, 20}, Sense::click_sense());
      rect = r.rect;
      clicked = r.clicked();
      enabled = r.enabled;
      tag = inner.find_tag("marker");
      if (tag) tag_value = std::any_cast<int>(*tag);
    });
    EXPECT_EQ(root.find_tag("marker"), nullptr);
  };
  h.frame(ui);
  h.click(rect.center());
  h.frame(ui);
  EXPECT_FALSE(clicked);
  EXPECT_FALSE(enabled);
  EXPECT_EQ(tag_value, 7);
}

TEST(UiScope, ClipLimitsHover) {
  Headless h;
  Rect rect;
  bool hovered = true;
  auto ui = [&](Ui& root) {
    UiBuilder clipped;
    clipped.clip_rect = Rect{{0, 0}, {20, 20}};
    Ui child = root.new_child(clipped);
    const Response r = child.allocate_exact_size({100, 20}, Sense::click_sense());
    rect = r.rect;
    hovered = r.hovered;
  };
  h.frame(ui);
  // Inside the 100-wide rect but beyond the 20-wide clip, so only the clip can refuse the hover.
  h.move_to({60, 10});
  h.frame(ui);
  EXPECT_FALSE(hovered);
  h.move_to({10, 10});
  h.frame(ui);
  EXPECT_TRUE(hovered);
}

}  // namespace
}  // namespace korvane::orvex
