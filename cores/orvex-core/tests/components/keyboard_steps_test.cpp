/*
 * Tests how raw key and pointer events become steps in tabs and selects, and the input checks used
 * around them. Events queued on the headless harness arrive in its next frame. The step functions
 * take the presses they use out of the input, so the tests also look at what is left for others.
 */
#include "components/input/keyboard_steps.hpp"

#include <gtest/gtest.h>

#include "../toolkit/headless.hpp"

namespace korvane::orvex {
namespace {

using testing::Headless;

struct KeyPress {
  Key key;
  Modifiers modifiers;
};

// Runs a tab step in a frame with the given presses; returns (found, target, presses left).
std::tuple<bool, std::size_t, int> tab_step(std::vector<KeyPress> presses, std::vector<std::size_t> enabled, std::size_t focused) {
  Headless h;
  for (const KeyPress& p : presses) h.pending.push_back(KeyEvent{p.key, true, false, p.modifiers});
  std::tuple<bool, std::size_t, int> result;
  h.frame([&](Ui& ui) {
    const auto [found, target] = tabs::keyboard_step(ui.ctx(), enabled, focused);
    int left = 0;
    // Counted after the step but in the same frame: a press the step used is gone, one it ignored
    // is still there.
    for (Key k : {Key::ArrowLeft, Key::ArrowRight, Key::Home, Key::End}) left += ui.ctx().input().count_presses(k);
    // 99 stands for no target, a number no case lists as enabled.
    result = {found, found ? target : 99, left};
  });
  return result;
}

TEST(TabKeyboardStep, Table) {
  Modifiers none, ctrl, shift;
  ctrl.ctrl = true;
  shift.shift = true;
  struct Case {
    std::vector<KeyPress> presses;
    std::vector<std::size_t> enabled;
    std::size_t focused;
    bool found;
    std::size_t target;
    int left;
  };
  // Index 1 is missing from most lists, as a disabled tab would be. Right from 3 wraps to 0. A
  // focused index that is not in the list acts like the first entry, so from 1 Right gives 2 and
  // Left wraps to 3. Right and Left together step right and leave the Left press, while two Right
  // presses are both used for one step. Ctrl blocks the step but Shift does not, and an empty list
  // uses nothing.
  const std::vector<Case> cases = {
      {{{Key::ArrowRight, none}}, {0, 2, 3}, 3, true, 0, 0},
      {{{Key::ArrowLeft, none}}, {0, 2, 3}, 3, true, 2, 0},
      {{{Key::Home, none}}, {0, 2, 3}, 3, true, 0, 0},
      {{{Key::End, none}}, {0, 2, 3}, 3, true, 3, 0},
      {{{Key::ArrowRight, none}}, {0, 2, 3}, 1, true, 2, 0},
      {{{Key::ArrowLeft, none}}, {0, 2, 3}, 1, true, 3, 0},
      {{{Key::ArrowRight, none}}, {4}, 4, true, 4, 0},
      {{{Key::ArrowLeft, none}}, {4}, 4, true, 4, 0},
      {{{Key::ArrowRight, none}, {Key::ArrowLeft, none}}, {0, 2, 3}, 0, true, 2, 1},
      {{{Key::ArrowRight, none}, {Key::ArrowRight, none}}, {0, 2, 3}, 0, true, 2, 0},
      {{{Key::ArrowRight, ctrl}}, {0, 2, 3}, 0, false, 99, 1},
      {{{Key::Home, shift}}, {0, 2, 3}, 3, true, 0, 0},
      {{}, {0, 2, 3}, 0, false, 99, 0},
      {{{Key::ArrowRight, none}}, {}, 0, false, 99, 1},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    const auto [found, target, left] = tab_step(c.presses, c.enabled, c.focused);
    EXPECT_EQ(found, c.found) << "case " << i;
    EXPECT_EQ(target, c.target) << "case " << i;
    EXPECT_EQ(left, c.left) << "case " << i;
  }
}

// Each call handles one direction. Down is taken first, the Up press survives for the second call,
// and the third finds nothing left.
TEST(SelectArrowStep, DownWinsAndUpStays) {
  Headless h;
  h.pending.push_back(KeyEvent{Key::ArrowDown, true, false, {}});
  h.pending.push_back(KeyEvent{Key::ArrowUp, true, false, {}});
  std::pair<bool, int> first, second, third;
  h.frame([&](Ui& ui) {
    first = select::arrow_step(ui.ctx());
    second = select::arrow_step(ui.ctx());
    third = select::arrow_step(ui.ctx());
  });
  EXPECT_EQ(first, std::make_pair(true, 1));
  EXPECT_EQ(second, std::make_pair(true, -1));
  EXPECT_FALSE(third.first);
}

TEST(InputChecks, PressOrTab) {
  Headless h;
  Modifiers shift;
  shift.shift = true;
  // Each flag starts as the opposite of what is expected, so a check that never ran would fail.
  bool with_tab = false, with_release = true, with_press = false;
  h.pending.push_back(KeyEvent{Key::Tab, true, false, shift});
  h.frame([&](Ui& ui) { with_tab = input_has_press_or_tab(ui.ctx()); });
  h.release({5, 5}, PointerButton::Secondary);
  h.frame([&](Ui& ui) { with_release = input_has_press_or_tab(ui.ctx()); });
  h.press({5, 5}, PointerButton::Middle);
  h.frame([&](Ui& ui) { with_press = input_has_press_or_tab(ui.ctx()); });
  EXPECT_TRUE(with_tab);
  EXPECT_FALSE(with_release);
  EXPECT_TRUE(with_press);
}

TEST(InputChecks, WidgetFocusedFallsBackToPreviousFrame) {
  Headless h;
  const Id edit = Id::from_name("search").with("text");
  const Id other = Id::from_name("other");
  h.frame([&](Ui& ui) { ui.ctx().request_focus(edit); });
  bool focused = false;
  h.frame([&](Ui& ui) {
    // Focus is given up before the question is asked, yet the edit still counts as focused because
    // it was in the previous frame.
    ui.ctx().surrender_focus(edit);
    focused = widget_focused(ui.ctx(), edit);
  });
  EXPECT_TRUE(focused);
  // By now the edit has been without focus since the last frame and another widget asks for it, so
  // the answer is no.
  h.frame([&](Ui& ui) {
    ui.ctx().request_focus(other);
    focused = widget_focused(ui.ctx(), edit);
  });
  EXPECT_FALSE(focused);
}

// A press with no release in the same frame sets only the pressed flag, and the position is where
// the press happened.
TEST(InputChecks, PointerSnapshot) {
  Headless h;
  input::PointerSnapshot snap;
  h.press({30, 40});
  h.frame([&](Ui& ui) { snap = input::pointer_snapshot(ui.ctx()); });
  EXPECT_TRUE(snap.primary_pressed);
  EXPECT_FALSE(snap.primary_released);
  EXPECT_EQ(snap.position, (Vec2{30, 40}));
}

}  // namespace
}  // namespace korvane::orvex
