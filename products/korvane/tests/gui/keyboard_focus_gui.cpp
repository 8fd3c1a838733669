// The real program under Xvfb used from the keyboard, as a person who never touches the mouse
// would: dialogs take the focus when they open, keep Tab to themselves and give the focus back when
// they close, nothing beneath a dialog takes a key or a click, the focus stays with the control it
// was given to, a focused control shows a ring when the keyboard put the focus there (and none
// after a click), and the window's shortcuts work whatever has the focus.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <QColor>

#include "support/program.hpp"

namespace korvane::program {
namespace {

using namespace gui_testing;

// A node line without its indentation, value and states: role|name|x,y,w,h, which stays the
// same while the node's focus or text changes.
std::string identity(std::string line) {
  line.erase(0, line.find_first_not_of(' '));
  std::vector<std::string> fields;
  std::istringstream parts(line);
  for (std::string field; std::getline(parts, field, '|');) fields.push_back(field);
  if (fields.size() < 5) return {};
  return fields[0] + "|" + fields[1] + "|" + fields.back();
}

bool has_state(const std::string& line, const std::string& state) {
  const auto end = line.rfind('|');
  const auto begin = line.rfind('|', end - 1);
  const std::string states = "," + line.substr(begin + 1, end - begin - 1) + ",";
  return states.find("," + state + ",") != std::string::npos;
}

// The widgets of the tree with the state (the window's own frame aside).
std::vector<std::string> widgets_with(const std::string& tree, const std::string& state) {
  std::vector<std::string> found;
  std::istringstream lines(tree);
  for (std::string line; std::getline(lines, line);) {
    const std::string id = identity(line);
    if (!id.empty() && !id.starts_with("frame|") && has_state(line, state)) found.push_back(id);
  }
  return found;
}

// The widget that has the keyboard focus, looking again while none is reported yet.
std::string focused_widget(const Program& program, int looks = 20) {
  for (int look = 0; look < looks; ++look) {
    const auto focused = widgets_with(program.tree(), "focused");
    if (!focused.empty()) return focused.front();
  }
  return {};
}

const char* const kCapture = KORVANE_SOURCE_DIR "/engines/korvane-engine/tests/fixtures/replay/h264_tcp.pcap";

// Gives the window the keyboard, as a person's click on its title would, without a key press.
void focus_window(const std::string& window) { korvane::testing::run_process({"xdotool", "windowfocus", "--sync", window}); }

// Presses the key until the focused widget's line starts with `text`; returns that widget.
std::string press_until(const Program& program, const std::string& window, const std::string& key,
                        const std::string& text, int presses = 60) {
  for (int i = 0; i < presses; ++i) {
    keys(window, {key});
    for (int look = 0; look < 5; ++look) {
      const std::string focus = focused_widget(program, 1);
      if (focus.starts_with(text)) return focus;
    }
  }
  ADD_FAILURE() << key << " never reaches " << text << ":\n" << program.tree();
  return {};
}

// The line of the focused widget in a tree, with its indentation.
std::string focused_line(const std::string& tree) {
  std::istringstream lines(tree);
  for (std::string line; std::getline(lines, line);) {
    if (!identity(line).starts_with("frame|") && !identity(line).empty() && has_state(line, "focused")) return line;
  }
  return {};
}

int depth_of(const std::string& line) { return int(line.find_first_not_of(' ')) / 2; }

// The focusable widgets of the tree that do not lie inside the node whose line starts with `node`.
std::vector<std::string> focusable_outside(const std::string& tree, const std::string& node) {
  std::vector<std::string> outside;
  std::istringstream lines(tree);
  int inside_below = -1;  // the depth of the node while its subtree is being read
  for (std::string line; std::getline(lines, line);) {
    const int depth = depth_of(line);
    if (inside_below >= 0 && depth <= inside_below) inside_below = -1;
    if (line.substr(line.find_first_not_of(' ')).starts_with(node)) inside_below = depth;
    const std::string id = identity(line);
    if (inside_below < 0 && !id.empty() && !id.starts_with("frame|") && has_state(line, "focusable")) outside.push_back(id);
  }
  return outside;
}

// How many pixels of the band just inside a control's edge (where its focus ring is drawn) differ
// clearly between two screenshots, as a share of the band.
double ring_band_change(const QImage& a, const QImage& b, const ScreenRect& control) {
  int band = 0, changed = 0;
  for (int y = control.y; y < control.y + control.h; ++y) {
    for (int x = control.x; x < control.x + control.w; ++x) {
      const int edge = std::min({x - control.x, y - control.y, control.x + control.w - 1 - x, control.y + control.h - 1 - y});
      if (edge > 3 || !a.valid(x, y) || !b.valid(x, y)) continue;
      ++band;
      const QColor p = a.pixelColor(x, y), q = b.pixelColor(x, y);
      const int distance = std::abs(p.red() - q.red()) + std::abs(p.green() - q.green()) + std::abs(p.blue() - q.blue());
      if (distance > 60) ++changed;
    }
  }
  return band == 0 ? 0.0 : double(changed) / band;
}

class KeyboardFocus : public ::testing::Test {
 protected:
  void SetUp() override {
    window = program.window_id();
    ASSERT_FALSE(window.empty());
    ASSERT_TRUE(program.wait_for_line("push button|Enter Studio|")) << program.tree();
  }

  ::testing::AssertionResult shows(const std::string& text) { return gui_testing::shows(program, text); }
  ::testing::AssertionResult click_on(const std::string& text) { return gui_testing::click_on(program, text); }

  // Walks the open dialog with Tab, then with Shift+Tab, five presses at a time (more presses
  // than the window has widgets beneath the dialog); returns every widget that held the focus.
  std::set<std::string> walk_with_tab() {
    std::set<std::string> visited;
    for (const std::string key : {"Tab", "shift+Tab"}) {
      for (int round = 0; round < 8; ++round) {
        keys(window, std::vector<std::string>(5, key));
        const std::string focus = focused_widget(program);
        EXPECT_FALSE(focus.empty()) << "nothing focused after " << key << "\n" << program.tree();
        if (!focus.empty()) visited.insert(focus);
      }
    }
    return visited;
  }

  std::string press_until(const std::string& key, const std::string& text) {
    return korvane::program::press_until(program, window, key, text);
  }

  // Leaves the start-up dialog with Escape; a first Escape may only leave its address field.
  void close_startup() {
    keys(window, {"Escape"});
    if (!program.wait_for_no_line("push button|Enter Studio|", 3)) keys(window, {"Escape"});
    ASSERT_TRUE(program.wait_for_no_line("push button|Enter Studio|")) << program.tree();
  }

  // The example trace from the File menu, by the keys alone.
  void load_example_trace() {
    close_startup();
    press_until("Tab", "push button|File|");
    keys(window, {"Return"});
    ASSERT_TRUE(shows("|Quick Connect...|"));
    press_until("Down", "push button|Load Example Trace|");
    keys(window, {"Return"});
    ASSERT_TRUE(shows("push button|Pin Baseline A|"));
  }

  // None of the widgets lies beneath the dialog: none is among the window's own once it is gone.
  void expect_inside_the_dialog(const std::set<std::string>& visited, const char* dialog) {
    const auto window_widgets = widgets_with(program.tree(), "focusable");
    ASSERT_FALSE(window_widgets.empty());
    for (const std::string& widget : window_widgets) EXPECT_EQ(visited.count(widget), 0u) << dialog << ": " << widget;
  }

  Program program;
  std::string window;
};

TEST_F(KeyboardFocus, DialogsKeepTabAndGiveTheFocusBack) {
  // The start-up dialog opens with its first control focused, and leaves nothing focused.
  focus_window(window);
  EXPECT_FALSE(focused_widget(program).empty()) << program.tree();
  const std::set<std::string> startup = walk_with_tab();
  EXPECT_GE(startup.size(), 3u);
  keys(window, {"Escape"});
  if (program.tree().find("push button|Enter Studio|") != std::string::npos) keys(window, {"Escape"});  // left the URL field
  ASSERT_TRUE(program.wait_for_no_line("push button|Enter Studio|")) << program.tree();
  EXPECT_EQ(focused_widget(program, 3), "");
  expect_inside_the_dialog(startup, "start-up dialog");

  // Preferences from the toolbar button: the button gets the focus back.
  const auto button = program.rect_of("push button|Preferences...|");
  ASSERT_TRUE(button) << program.tree();
  click(*button);
  ASSERT_TRUE(shows("push button|Apply & Save|"));
  const std::set<std::string> preferences = walk_with_tab();
  EXPECT_GE(preferences.size(), 3u);
  keys(window, {"Escape"});
  ASSERT_TRUE(program.wait_for_no_line("push button|Apply & Save|")) << program.tree();
  const std::string back = focused_widget(program);
  EXPECT_TRUE(back.starts_with("push button|Preferences...|")) << back;
  expect_inside_the_dialog(preferences, "preferences");

  // Preferences from the File menu, by the keys alone: the row is gone with its menu, so the
  // focus goes back to the menu's heading. Meanwhile Enter and a click beneath do nothing.
  const auto export_heading = program.rect_of("push button|Export|");
  ASSERT_TRUE(export_heading) << program.tree();
  ASSERT_TRUE(click_on("push button|File|"));
  ASSERT_TRUE(shows("|Quick Connect...|"));
  keys(window, {"Down", "Down", "Down", "Down"});
  ASSERT_TRUE(shows("push button|Preferences...||enabled,focusable,focused,"));
  keys(window, {"Return"});
  ASSERT_TRUE(shows("push button|Apply & Save|"));
  keys(window, {"Return", "space"});
  EXPECT_TRUE(shows("push button|Apply & Save|"));
  EXPECT_TRUE(program.wait_for_no_line("|Quick Connect...|")) << program.tree();
  keys(window, {"Escape"});
  ASSERT_TRUE(program.wait_for_no_line("push button|Apply & Save|")) << program.tree();
  EXPECT_TRUE(focused_widget(program).starts_with("push button|File|")) << program.tree();

  // A click on a menu heading beneath the scrim closes the dialog and opens no menu.
  click(*button);
  ASSERT_TRUE(shows("push button|Apply & Save|"));
  click(*export_heading);
  ASSERT_TRUE(program.wait_for_no_line("push button|Apply & Save|")) << program.tree();
  EXPECT_TRUE(program.wait_for_no_line("|Copy Diagnostic Summary|", 3)) << program.tree();
  screenshot("keyboard-focus-after-dialogs.png");
}

TEST_F(KeyboardFocus, TabShortcutsAfterARowOrAButtonAndCopyWithTheCredentialStrip) {
  ASSERT_TRUE(click_on("push button|Example Trace|"));
  ASSERT_TRUE(shows("radio button|Diagnosis||checked"));
  ASSERT_TRUE(click_on("radio button|Wire & RTP|"));
  ASSERT_TRUE(shows("radio button|Wire & RTP||checked"));
  ASSERT_TRUE(click_on("|Row 1|"));
  ASSERT_TRUE(shows("|Row 1||"));
  struct Step {
    const char* key;
    const char* tab;
  };
  const Step steps[] = {{"ctrl+2", "Diagnosis"}, {"ctrl+3", "GOP & Codec"}, {"ctrl+4", "Wire & RTP"}};
  for (const Step& step : steps) {
    keys(window, {step.key});
    EXPECT_TRUE(shows(std::string("radio button|") + step.tab + "||checked")) << "after a row's click, " << step.key;
  }

  // The credential toggle, a toolbar button, keeps the focus after its click.
  ASSERT_TRUE(click_on("|Auth|"));
  ASSERT_TRUE(shows("Password (memory-only, never persisted)"));
  for (const Step& step : {Step{"ctrl+3", "GOP & Codec"}, Step{"ctrl+2", "Diagnosis"}, Step{"ctrl+4", "Wire & RTP"}}) {
    keys(window, {step.key});
    EXPECT_TRUE(shows(std::string("radio button|") + step.tab + "||checked")) << "after a button's click, " << step.key;
  }

  // Ctrl+Shift+C copies the diagnostic summary with the credential strip shown.
  keys(window, {"ctrl+shift+c"});
  EXPECT_TRUE(shows("Diagnostic summary copied"));
  const std::string copied = clipboard_text();
  EXPECT_TRUE(copied.starts_with("# RTSP Stream Diagnostic Context (Korvane)")) << copied;
}

TEST_F(KeyboardFocus, AMenuCommandLeavesTheFocusOnThePageItShows) {
  load_example_trace();
  // The menu row is gone with its menu: the focus is on the page now shown, not on nothing.
  const std::string after_menu = focused_widget(program);
  ASSERT_FALSE(after_menu.empty()) << program.tree();
  // The page lies below the toolbar's workspace tabs.
  const auto tabs = program.rect_of("radio button|Diagnosis|");
  const auto focus = rect_in(after_menu, "|");
  ASSERT_TRUE(tabs && focus) << program.tree();
  EXPECT_GT(focus->y, tabs->y + tabs->h) << after_menu;
}

// A capture without a baseline: pinning it adds "A/B Compare" where "Pin Baseline A" was drawn.
TEST(KeyboardFocusOnCommands, SpaceTwiceOnPinBaselineAOpensNoCompareDialog) {
  Program program({kCapture});
  const std::string window = program.window_id();
  ASSERT_FALSE(window.empty());
  ASSERT_TRUE(program.wait_for_line("Diagnosis complete")) << program.tree();
  ASSERT_FALSE(program.wait_for_line("push button|A/B Compare|", 2)) << program.tree();
  ASSERT_FALSE(press_until(program, window, "Tab", "push button|Pin Baseline A|").empty());
  keys(window, {"space"});
  ASSERT_TRUE(program.wait_for_line("push button|A/B Compare|")) << program.tree();
  EXPECT_TRUE(focused_widget(program).starts_with("push button|Pin Baseline A|")) << program.tree();
  keys(window, {"space"});
  EXPECT_TRUE(program.wait_for_line("Pinned Baseline A")) << program.tree();
  EXPECT_FALSE(program.wait_for_line("push button|Copy A/B Diff|", 5)) << program.tree();
  EXPECT_FALSE(program.wait_for_line("dialog|", 2)) << program.tree();
  EXPECT_TRUE(focused_widget(program).starts_with("push button|Pin Baseline A|")) << program.tree();
  screenshot("keyboard-focus-pin-twice.png");
}

TEST_F(KeyboardFocus, ADialogOpenedWithEnterTakesTheFocusAndHidesThePageBehind) {
  close_startup();
  press_until("Tab", "push button|Preferences...|");
  keys(window, {"Return"});
  ASSERT_TRUE(shows("dialog|Preferences|"));
  // The focus is on the dialog's first control, inside the dialog's node.
  std::string tree = program.tree();
  for (int look = 0; look < 20 && focused_line(tree).empty(); ++look) tree = program.tree();
  const std::string focus = focused_line(tree);
  ASSERT_FALSE(focus.empty()) << tree;
  EXPECT_FALSE(identity(focus).starts_with("push button|Close|")) << focus;
  EXPECT_TRUE(focusable_outside(tree, "dialog|Preferences|").empty()) << tree;
  EXPECT_EQ(tree.find("push button|File|"), std::string::npos) << tree;
  EXPECT_EQ(tree.find("radio button|Diagnosis|"), std::string::npos) << tree;
  EXPECT_FALSE(widgets_with(tree, "focusable").empty()) << tree;
  screenshot("keyboard-focus-preferences-opened-with-enter.png");
  keys(window, {"Escape"});
  ASSERT_TRUE(program.wait_for_no_line("dialog|Preferences|")) << program.tree();
  EXPECT_TRUE(focused_widget(program).starts_with("push button|Preferences...|")) << program.tree();
  EXPECT_TRUE(shows("push button|File|"));
}

TEST_F(KeyboardFocus, AClickLeavesNoRingWhereTabShowsOne) {
  load_example_trace();
  const auto tab = program.rect_of("radio button|Wire & RTP|");
  ASSERT_TRUE(tab) << program.tree();
  const ScreenRect in_window = window_relative(window, *tab);
  const auto away = program.rect_of("Example trace loaded");
  ASSERT_TRUE(away) << program.tree();
  const auto click_and_move_away = [&] {
    click(*tab);
    move_pointer(away->centre_x(), away->centre_y());
  };
  // The tab current without the focus, then clicked again: the click gives it the focus and no ring.
  click_and_move_away();
  ASSERT_TRUE(shows("radio button|Wire & RTP||checked,enabled,focusable,focused,"));
  keys(window, {"Escape"});
  ASSERT_TRUE(program.wait_for_no_line("radio button|Wire & RTP||checked,enabled,focusable,focused,")) << program.tree();
  const QImage unfocused = window_screenshot(window, "keyboard-focus-tab-unfocused.png");
  click_and_move_away();
  ASSERT_TRUE(shows("radio button|Wire & RTP||checked,enabled,focusable,focused,"));
  const QImage clicked = window_screenshot(window, "keyboard-focus-tab-clicked.png");
  // Tab away and back: the same focus, from the keyboard, shows the ring.
  keys(window, {"Tab"});
  press_until("shift+Tab", "radio button|Wire & RTP|");
  const QImage tabbed = window_screenshot(window, "keyboard-focus-tab-by-keyboard.png");
  EXPECT_LT(ring_band_change(unfocused, clicked, in_window), 0.05);
  EXPECT_GT(ring_band_change(unfocused, tabbed, in_window), 0.2);
}

TEST_F(KeyboardFocus, ALadderStepShowsItsRingAndEnterFocusesTheWireLab) {
  load_example_trace();
  const auto away = program.rect_of("Example trace loaded");
  ASSERT_TRUE(away) << program.tree();
  move_pointer(away->centre_x(), away->centre_y());
  const std::string step = press_until("Tab", "push button|DESCRIBE");
  ASSERT_FALSE(step.empty());
  const auto rect = rect_in(step, "push button|DESCRIBE");
  ASSERT_TRUE(rect);
  const ScreenRect in_window = window_relative(window, *rect);
  const QImage focused = window_screenshot(window, "keyboard-focus-ladder-step.png");
  keys(window, {"Tab"});
  std::string next = step;
  for (int look = 0; look < 20 && next == step; ++look) next = focused_widget(program);
  ASSERT_NE(next, step) << program.tree();
  const QImage left = window_screenshot(window, "keyboard-focus-ladder-step-left.png");
  EXPECT_GT(ring_band_change(left, focused, in_window), 0.2);
  press_until("shift+Tab", "push button|DESCRIBE");
  keys(window, {"Return"});
  ASSERT_TRUE(shows("radio button|Wire & RTP||checked"));
  const std::string on_wire = focused_widget(program);
  EXPECT_FALSE(on_wire.empty()) << program.tree();
  EXPECT_FALSE(on_wire.starts_with("push button|File|")) << on_wire;
  screenshot("keyboard-focus-wire-after-ladder.png");
}

}  // namespace
}  // namespace korvane::program
