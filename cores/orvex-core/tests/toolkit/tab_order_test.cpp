// Which widgets are Tab stops, in which order Tab visits them, and what the accessibility tree
// says about focus.
#include <gtest/gtest.h>

#include <vector>

#include "headless.hpp"

namespace korvane::orvex {
namespace {

using testing::Headless;

// Tab presses from no focus; the ids focused after each.
std::vector<Id> walk(Headless& h, const std::function<void(Ui&)>& ui, int presses) {
  std::vector<Id> seen;
  h.frame(ui);
  for (int i = 0; i < presses; ++i) {
    h.key(Key::Tab);
    h.frame(ui);
    seen.push_back(h.ctx.focused_id());
  }
  return seen;
}

TEST(TabStops, PointerOnlyAreasAreNeitherStopsNorFocusable) {
  Headless h(ContextOptions{.accessibility = true});
  Id button, drag_area, handle, wrapper;
  auto ui = [&](Ui& ui) {
    drag_area = ui.allocate_exact_size({300, 20}, Sense::pointer_click_and_drag()).id;
    wrapper = ui.allocate_exact_size({100, 20}, Sense::hover()).id;
    handle = ui.allocate_exact_size({4, 20}, Sense::pointer_click()).id;
    button = ui.allocate_exact_size({50, 20}, Sense::click_sense()).id;
  };
  EXPECT_EQ(walk(h, ui, 2), (std::vector<Id>{button, button}));
  const FrameOutput out = h.frame(ui);
  for (const Id id : {drag_area, handle, wrapper}) {
    const AccessNode* node = out.access_tree.find(id);
    ASSERT_NE(node, nullptr);
    EXPECT_FALSE(node->has_action(AccessAction::focus));
  }
  EXPECT_TRUE(out.access_tree.find(button)->has_action(AccessAction::focus));
}

TEST(TabStops, PressOnAPointerOnlyAreaKeepsTheFocus) {
  Headless h;
  Id button;
  auto ui = [&](Ui& ui) {
    button = ui.allocate_exact_size({50, 20}, Sense::click_sense()).id;
    ui.allocate_exact_size({300, 20}, Sense::pointer_click_and_drag());
  };
  walk(h, ui, 1);
  ASSERT_EQ(h.ctx.focused_id(), button);
  h.click({100, 30});
  h.frame(ui);
  EXPECT_EQ(h.ctx.focused_id(), button);
}

TEST(TabStops, AWidgetSensedTwiceIsOneStop) {
  Headless h;
  Id first, second;
  auto ui = [&](Ui& ui) {
    first = ui.allocate_exact_size({50, 20}, Sense::click_sense()).id;
    ui.interact(Rect::from_min_size({0, 0}, {50, 20}), first, Sense::focusable_only());
    second = ui.allocate_exact_size({50, 20}, Sense::click_sense()).id;
  };
  EXPECT_EQ(walk(h, ui, 3), (std::vector<Id>{first, second, first}));
}

TEST(TabOrder, RowsLaidOutFromTheRightAreReadLeftToRight) {
  Headless h;
  std::vector<Id> left_row(2), right_row(3);
  Id below, nested;
  auto ui = [&](Ui& ui) {
    ui.horizontal([&](Ui& row) {
      for (Id& id : left_row) id = row.allocate_exact_size({40, 20}, Sense::click_sense()).id;
      Ui right = row.new_child(UiBuilder{}.with_direction(Direction::right_to_left));
      // Drawn from the right edge: the last one drawn is the leftmost.
      for (Id& id : right_row) id = right.allocate_exact_size({40, 20}, Sense::click_sense()).id;
      // A group nested in the right-to-left row keeps its place among the row's stops.
      right.scope(UiBuilder{}.with_direction(Direction::left_to_right),
                  [&](Ui& group) { nested = group.allocate_exact_size({40, 20}, Sense::click_sense()).id; });
    });
    below = ui.allocate_exact_size({40, 20}, Sense::click_sense()).id;
  };
  const std::vector<Id> order = walk(h, ui, 7);
  ASSERT_EQ(order.size(), 7u);
  EXPECT_EQ(order[0], left_row[0]);
  EXPECT_EQ(order[1], left_row[1]);
  // Then the nested group (leftmost of the mirrored row), then the row right to left as drawn,
  // read left to right.
  EXPECT_EQ(order[2], nested);
  EXPECT_EQ(order[3], right_row[2]);
  EXPECT_EQ(order[4], right_row[1]);
  EXPECT_EQ(order[5], right_row[0]);
  EXPECT_EQ(order[6], below);
}

TEST(TabOrder, ReadingOrderKeepsDrawingOrderOutsideMirroredRows) {
  const Id a = Id::from_name("a"), b = Id::from_name("b"), c = Id::from_name("c"), row = Id::from_name("row");
  const Rect left = Rect::from_min_size({0, 0}, {10, 10});
  const Rect right = Rect::from_min_size({100, 0}, {10, 10});
  // A column drawn left to right keeps its order even where rectangles go back left.
  EXPECT_EQ(reading_order({{a, right, Id()}, {b, left, Id()}}), (std::vector<Id>{a, b}));
  EXPECT_EQ(reading_order({{a, right, row}, {b, left, row}, {c, left, Id()}}), (std::vector<Id>{b, a, c}));
  EXPECT_EQ(reading_order({{a, left, Id()}, {a, right, Id()}, {b, left, Id()}}), (std::vector<Id>{a, b}));
}

TEST(TabOrder, ButtonsLeftOfAMirroredRowOnItsLineComeFirst) {
  // A footer: Close and Copy laid out from the right edge, then Pin and Clear in the room left.
  const Id close = Id::from_name("close"), copy = Id::from_name("copy"), pin = Id::from_name("pin"),
           clear = Id::from_name("clear"), next_line = Id::from_name("next"), row = Id::from_name("row");
  const auto at = [](float x, float y) { return Rect::from_min_size({x, y}, {40, 20}); };
  EXPECT_EQ(reading_order({{close, at(300, 0), row},
                           {copy, at(250, 0), row},
                           {pin, at(0, 0), Id()},
                           {clear, at(50, 0), Id()},
                           {next_line, at(0, 30), Id()}}),
            (std::vector<Id>{pin, clear, copy, close, next_line}));
}

TEST(FocusReport, TheFocusedWidgetsNodeIsFocusedAndOnlyIt) {
  Headless h(ContextOptions{.accessibility = true});
  std::vector<Id> ids(2);
  auto ui = [&](Ui& ui) {
    for (Id& id : ids) id = ui.allocate_exact_size({50, 20}, Sense::click_sense()).id;
  };
  walk(h, ui, 2);
  const FrameOutput out = h.frame(ui);
  EXPECT_FALSE(out.access_tree.find(ids[0])->focused);
  EXPECT_TRUE(out.access_tree.find(ids[1])->focused);
}

}  // namespace
}  // namespace korvane::orvex
