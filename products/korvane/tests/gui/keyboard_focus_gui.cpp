// The real program under Xvfb used from the keyboard, as a person who never touches the mouse
// would: dialogs keep Tab to themselves and give the focus back when they close, nothing beneath
// a dialog takes a key or a click, and the window's shortcuts work whatever has the focus.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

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
  // The start-up dialog opens with nothing focused, and leaves nothing focused.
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

}  // namespace
}  // namespace korvane::program
