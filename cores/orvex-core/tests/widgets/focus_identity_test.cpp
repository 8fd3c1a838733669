// The keyboard focus follows a control, not the place it is drawn at: a button drawn where the
// focused one was does not inherit the focus, a focused control that goes leaves nothing to fire
// and Tab goes on from where it was. The focus ring shows a focus the keyboard put there only.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "components/button/button.hpp"
#include "components/tabs/widget.hpp"
#include "widget_frame.hpp"

namespace korvane::orvex {
namespace {

using testing::WidgetFrame;

Modifiers shift() {
  Modifiers m;
  m.shift = true;
  return m;
}

// A row of command buttons laid out from the right edge, as a page's action bar: pinning adds
// "A/B Compare" right of "Pin Baseline A", in the place where the pin button was drawn.
struct ActionBar {
  bool pinned = false;
  int pins = 0;
  int compares = 0;
  Id pin;
  Id compare;

  void operator()(Ui& ui) {
    Ui bar = ui.new_child(UiBuilder{}.with_id_salt("bar").with_direction(Direction::right_to_left));
    button::show(bar, Button{.label = "Copy Summary"});
    if (pinned) {
      const Response r = button::show(bar, Button{.label = "A/B Compare"});
      compare = r.id;
      if (r.clicked()) ++compares;
    }
    const Response r = button::show(bar, Button{.label = "Pin Baseline A"});
    pin = r.id;
    if (r.clicked()) {
      ++pins;
      pinned = true;
    }
  }
};

TEST(FocusIdentity, SpaceTwiceOnAButtonThatAnotherTakesThePlaceOfRunsItTwice) {
  WidgetFrame f;
  ActionBar bar;
  const auto draw = [&] { f.frame([&](Ui& ui) { bar(ui); }); };
  draw();
  for (int i = 0; i < 4 && f.headless.ctx.focused_id() != bar.pin; ++i) {
    f.headless.key(Key::Tab);
    draw();
  }
  ASSERT_EQ(f.headless.ctx.focused_id(), bar.pin);
  f.headless.key(Key::Space);
  draw();
  draw();
  f.headless.key(Key::Space);
  draw();
  draw();
  EXPECT_EQ(bar.pins, 2);
  EXPECT_EQ(bar.compares, 0);
  EXPECT_EQ(f.headless.ctx.focused_id(), bar.pin);
  EXPECT_NE(bar.compare, bar.pin);
}

TEST(FocusIdentity, ButtonsOfOneLabelInARegionAreTwoStops) {
  WidgetFrame f;
  std::vector<Id> ids;
  const auto draw = [&] {
    f.frame([&](Ui& ui) {
      ids.clear();
      for (int i = 0; i < 2; ++i) ids.push_back(button::show(ui, Button{.label = "Remove"}).id);
    });
  };
  draw();
  ASSERT_EQ(ids.size(), 2u);
  EXPECT_NE(ids[0], ids[1]);
  std::vector<Id> visited;
  for (int i = 0; i < 2; ++i) {
    f.headless.key(Key::Tab);
    draw();
    visited.push_back(f.headless.ctx.focused_id());
  }
  EXPECT_EQ(visited, ids);
}

TEST(FocusIdentity, AButtonKeepsTheFocusAsItsLabelShowsAnotherState) {
  WidgetFrame f;
  int presses = 0;
  Id shown;
  const char* labels[] = {"TCP", "UDP", "Auto"};
  const auto draw = [&] {
    f.frame([&](Ui& ui) {
      const Response r = button::show(ui, Button{.label = labels[presses % 3], .identity = "transport"});
      shown = r.id;
      if (r.clicked()) ++presses;
    });
  };
  draw();
  f.headless.key(Key::Tab);
  draw();
  for (int i = 0; i < 3; ++i) {
    f.headless.key(Key::Space);
    draw();
  }
  EXPECT_EQ(presses, 3);
  EXPECT_EQ(f.headless.ctx.focused_id(), shown);
}

struct VanishCase {
  const char* name;
  Modifiers modifiers;
  int expected;  // the button Tab lands on once the focused one is gone
};

class VanishedFocus : public ::testing::TestWithParam<VanishCase> {};

TEST_P(VanishedFocus, LeavesNothingToFireAndTabGoesOnFromItsPlace) {
  const VanishCase& c = GetParam();
  WidgetFrame f;
  bool second_shown = true;
  std::vector<Id> ids(4);
  std::vector<int> clicks(4, 0);
  const auto draw = [&] {
    f.frame([&](Ui& ui) {
      for (int i = 0; i < 4; ++i) {
        if (i == 1 && !second_shown) continue;
        const Response r = button::show(ui, Button{.label = "Command " + std::to_string(i)});
        ids[std::size_t(i)] = r.id;
        if (r.clicked()) ++clicks[std::size_t(i)];
      }
    });
  };
  draw();
  f.headless.key(Key::Tab);
  draw();
  f.headless.key(Key::Tab);
  draw();
  ASSERT_EQ(f.headless.ctx.focused_id(), ids[1]);
  second_shown = false;
  draw();
  f.headless.key(Key::Space);
  draw();
  f.headless.key(Key::Enter);
  draw();
  EXPECT_EQ(clicks, (std::vector<int>{0, 0, 0, 0})) << c.name;
  f.headless.key(Key::Tab, c.modifiers);
  draw();
  EXPECT_EQ(f.headless.ctx.focused_id(), ids[std::size_t(c.expected)]) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Keys, VanishedFocus,
                         ::testing::Values(VanishCase{"Tab", {}, 2}, VanishCase{"Shift+Tab", shift(), 0}),
                         [](const auto& info) { return std::to_string(info.index); });

// The ring a focused button paints: 1.5 wide in the accent colour, just inside its edge.
bool ring_painted(const WidgetFrame& f, const Rect& button) {
  const auto rects = f.shapes_of<RectShape>();
  return std::any_of(rects.begin(), rects.end(), [&](const RectShape& r) {
    return r.rect == button.shrink(0.75f) && r.stroke == Stroke{1.5f, f.theme().accent};
  });
}

struct RingCase {
  const char* name;
  bool click_first;  // the pointer put the focus on the button before
  bool tab;          // then Tab (around the two buttons) brings it back
  bool ring;
};

class FocusRing : public ::testing::TestWithParam<RingCase> {};

TEST_P(FocusRing, ShowsAFocusTheKeyboardGave) {
  const RingCase& c = GetParam();
  WidgetFrame f;
  Response first;
  const auto draw = [&] {
    f.frame([&](Ui& ui) {
      first = button::show(ui, Button{.label = "First"});
      button::show(ui, Button{.label = "Second"});
    });
  };
  draw();
  if (c.click_first) {
    f.headless.click(first.rect.center());
    draw();
    draw();
  }
  if (c.tab) {
    for (int i = 0; i < (c.click_first ? 2 : 1); ++i) {
      f.headless.key(Key::Tab);
      draw();
    }
    draw();  // the frame in which the focus that Tab moved arrives
  }
  ASSERT_TRUE(first.has_focus) << c.name;
  EXPECT_EQ(first.focus_ring, c.ring) << c.name;
  EXPECT_EQ(ring_painted(f, first.rect), c.ring) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Ways, FocusRing,
                         ::testing::Values(RingCase{"Tab", false, true, true}, RingCase{"click", true, false, false},
                                           RingCase{"click, then Tab round", true, true, true}),
                         [](const auto& info) { return std::to_string(info.index); });

TEST(FocusRing, AClickedTabShowsNoneAndAnArrowKeyShowsIt) {
  WidgetFrame f;
  std::size_t selected = 0;
  Response strip;
  const auto draw = [&] {
    f.frame([&](Ui& ui) {
      Tabs tabs{.tabs = {{std::nullopt, "One", 230, true}, {std::nullopt, "Two", 230, true}}, .selected = selected};
      strip = tabs::show(ui, tabs);
      selected = tabs.selected;
    });
  };
  draw();
  f.headless.click(strip.rect.min + Vec2{20.0f, strip.rect.height() * 0.5f});
  draw();
  draw();
  ASSERT_TRUE(strip.has_focus);
  EXPECT_FALSE(strip.focus_ring);
  f.headless.key(Key::ArrowRight);
  draw();
  draw();
  EXPECT_EQ(selected, 1u);
  EXPECT_TRUE(strip.focus_ring);
}

}  // namespace
}  // namespace korvane::orvex
