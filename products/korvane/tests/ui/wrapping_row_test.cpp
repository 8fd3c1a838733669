// The wrapping row: where items go for their sizes (a table of cases), and a row driven headless
// that moves its items onto the next line in the pass it redoes.
#include <gtest/gtest.h>

#include <vector>

#include "toolkit/headless.hpp"
#include "ui/kit/wrapping_row.hpp"

namespace korvane::ui::overview {
namespace {

using orvex::Rect;
using orvex::Vec2;

struct WrapCase {
  const char* name;
  std::vector<Vec2> sizes;
  float width;
  bool centred;
  std::vector<Vec2> offsets;
};

TEST(WrapOffsets, Cases) {
  const Vec2 spacing{5, 4};
  const WrapCase cases[] = {
      {"nothing", {}, 100, false, {}},
      {"all on one line", {{30, 20}, {30, 20}, {30, 20}}, 100, false, {{0, 0}, {35, 0}, {70, 0}}},
      {"ends exactly at the edge", {{45, 20}, {50, 20}}, 100, false, {{0, 0}, {50, 0}}},
      {"one pixel too wide goes down", {{45, 20}, {51, 20}}, 100, false, {{0, 0}, {0, 24}}},
      {"the next line starts below the tallest item", {{40, 24}, {40, 16}, {40, 10}}, 100, false, {{0, 0}, {45, 0}, {0, 28}}},
      {"a first item wider than the row stays on its line", {{150, 20}, {10, 20}}, 100, false, {{0, 0}, {0, 24}}},
      {"centred in its line", {{40, 24}, {40, 16}, {40, 10}}, 100, true, {{0, 0}, {45, 4}, {0, 28}}},
      {"no room at all: one item a line", {{10, 10}, {10, 10}}, 0, false, {{0, 0}, {0, 14}}},
  };
  for (const WrapCase& c : cases) {
    EXPECT_EQ(kit::wrap_offsets(c.sizes, c.width, spacing, c.centred), c.offsets) << c.name;
  }
}

TEST(MirrorOffsets, FromTheRightEdge) {
  const std::vector<Vec2> sizes{{60, 20}, {30, 20}, {50, 20}};
  // 100 wide: the first two on one line, the third below.
  const std::vector<Vec2> offsets = kit::wrap_offsets(sizes, 100, {5, 4}, false);
  EXPECT_EQ(kit::mirror_offsets(offsets, sizes, 100), (std::vector<Vec2>{{40, 0}, {5, 0}, {50, 24}}));
}

// A row as the packet card's header lays it out: three items from the left, then a group that
// keeps the right end, on the first line while it fits and at the end of the second when not.
TEST(WrappingRow, TrailingItemKeepsTheRightEndOfItsLine) {
  orvex::testing::Headless h;
  h.screen = {800, 600};
  float width = 300;
  std::vector<Rect> placed;
  Rect group;
  const auto draw = [&](orvex::Ui& root) {
    placed.clear();
    orvex::Ui region = root.new_child(orvex::UiBuilder{}
                                          .with_max_rect(Rect::from_min_size({10, 10}, {width, 400}))
                                          .with_direction(orvex::Direction::top_down));
    kit::WrappingRow row(region, "header", {6, 4});
    for (int i = 0; i < 3; ++i) {
      row.item([&](orvex::Ui& item) { placed.push_back(item.allocate_exact_size({40, 20}, orvex::Sense::hover()).rect); });
    }
    row.trailing_item([&](orvex::Ui& item) {
      // Two pieces filled from the right, as the search field and a chip.
      kit::WrappingRow inner(item, "group", {5, 4}, false, kit::WrapFrom::right);
      for (int i = 0; i < 2; ++i) {
        inner.item([&](orvex::Ui& piece) { placed.push_back(piece.allocate_exact_size({50, 20}, orvex::Sense::hover()).rect); });
      }
      group = item.min_rect();
    });
  };
  h.frame(draw);
  h.frame(draw);
  ASSERT_EQ(placed.size(), 5u);
  EXPECT_EQ(placed[2].min, (Vec2{102, 10}));
  // 105 wide, at the right end of the first line: the first piece at the edge, the second left of it.
  EXPECT_EQ(placed[3].min, (Vec2{260, 10}));
  EXPECT_EQ(placed[4].min, (Vec2{205, 10}));

  width = 200;  // 138 + 105 no longer fits: the group goes to the right end of the second line
  h.frame(draw);
  h.frame(draw);
  EXPECT_EQ(placed[3].min, (Vec2{160, 34}));
  EXPECT_EQ(placed[4].min, (Vec2{105, 34}));

  width = 80;  // narrower than the group: its pieces wrap too, each line from the right edge
  h.frame(draw);
  h.frame(draw);
  EXPECT_EQ(placed[3].min.x, 40.0f);
  EXPECT_GT(placed[4].min.y, placed[3].max.y);
  EXPECT_EQ(placed[4].min.x, 40.0f);
  EXPECT_LE(group.max.x, 90.0f);
}

// Five 60 × 20 items in a region 200 wide: three fit on the first line, two go to the second,
// once the row knows their sizes.
TEST(WrappingRow, RedoesThePassAndWrapsItsItems) {
  orvex::testing::Headless h;
  h.screen = {800, 600};
  std::vector<Rect> placed;
  Rect below;
  int passes = 0;
  const auto draw = [&](orvex::Ui& root) {
    ++passes;
    placed.clear();
    orvex::Ui region = root.new_child(orvex::UiBuilder{}
                                          .with_max_rect(Rect::from_min_size({10, 10}, {200, 400}))
                                          .with_direction(orvex::Direction::top_down));
    {
      kit::WrappingRow row(region, "chips", {6, 4});
      for (int i = 0; i < 5; ++i) {
        row.item([&](orvex::Ui& item) { placed.push_back(item.allocate_exact_size({60, 20}, orvex::Sense::hover()).rect); });
      }
    }
    below = region.allocate_exact_size({10, 10}, orvex::Sense::hover()).rect;
  };
  h.frame(draw);
  EXPECT_EQ(passes, 2);  // the first pass did not know the sizes
  ASSERT_EQ(placed.size(), 5u);
  EXPECT_EQ(placed[0].min, (Vec2{10, 10}));
  EXPECT_EQ(placed[1].min, (Vec2{76, 10}));
  EXPECT_EQ(placed[2].min, (Vec2{142, 10}));
  EXPECT_EQ(placed[3].min, (Vec2{10, 34}));
  EXPECT_EQ(placed[4].min, (Vec2{76, 34}));
  EXPECT_GE(below.min.y, 54.0f);  // what follows the row starts below its second line

  passes = 0;
  h.frame(draw);
  EXPECT_EQ(passes, 1);  // sizes unchanged: one pass
  EXPECT_EQ(placed[3].min, (Vec2{10, 34}));
}

}  // namespace
}  // namespace korvane::ui::overview
