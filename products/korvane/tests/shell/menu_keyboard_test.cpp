// The title bar's menus driven from the keyboard as a person would: a click opens a menu, then
// arrows, Home, End, Enter, Space and Escape, read back through the focused node.
#include <gtest/gtest.h>

#include "window_frame_fixture.hpp"

namespace korvane::ui::shell {
namespace {

using orvex::Key;
using testing::WindowFrameTest;

struct Step {
  Key key;
  const char* focused;
};

class MenuKeyboardTest : public WindowFrameTest {
 protected:
  // Opens the menu under `heading` with a click and focuses its first enabled row.
  void open(std::string_view heading) {
    draw();
    click(heading);
    press(Key::ArrowDown);
  }
  void walk(const std::vector<Step>& steps) {
    for (const Step& step : steps) {
      press(step.key);
      EXPECT_EQ(focused_label(), step.focused) << "after key " << int(step.key);
    }
  }
};

TEST_F(MenuKeyboardTest, FileRowsStepWrapAndEscapeReturnsToTheHeading) {
  open("File");
  EXPECT_EQ(focused_label(), "Quick Connect...");
  walk({{Key::ArrowDown, "Open PCAP / Session..."},
        {Key::End, "Quit"},
        {Key::ArrowDown, "Quick Connect..."},
        {Key::ArrowUp, "Quit"},
        {Key::Home, "Quick Connect..."},
        {Key::Escape, "File"}});
  EXPECT_EQ(node_labelled("Quit"), nullptr);
  // From the focused heading, Up opens the menu at its last row and Down at its first.
  walk({{Key::ArrowUp, "Quit"}, {Key::Escape, "File"}, {Key::ArrowDown, "Quick Connect..."}});
}

TEST_F(MenuKeyboardTest, StreamRowsSkipWhatTheStateDisables) {
  struct Case {
    bool pending;
    const char* url;
    const char* after_scan;
  };
  const Case cases[] = {
      {true, "rtsp://127.0.0.1:8554/cam", "Stop Active Probe"},
      {false, "   ", "A/B Baseline Compare..."},
      {false, "rtsp://127.0.0.1:8554/cam", "Run Live Probe"},
  };
  for (const Case& c : cases) {
    parts.probe_pending = c.pending;
    working = WorkspaceState{};
    working.url = c.url;
    open("Stream");
    EXPECT_EQ(focused_label(), "Scan LAN Cameras");
    walk({{Key::ArrowDown, c.after_scan}, {Key::Escape, "Stream"}});
  }
}

TEST_F(MenuKeyboardTest, LeftAndRightMoveToTheNeighbouringMenuAtItsFirstRow) {
  open("File");
  walk({{Key::ArrowRight, "Scan LAN Cameras"},
        {Key::ArrowLeft, "Quick Connect..."},
        {Key::ArrowLeft, "About Korvane"},  // wraps from the first menu to the last
        {Key::ArrowRight, "Quick Connect..."}});
  EXPECT_EQ(node_labelled("About Korvane"), nullptr);  // only one menu is open
  walk({{Key::Escape, "File"}});
  // On a heading whose menu is open, the menu moves along with the focus.
  click("File");
  ASSERT_NE(node_labelled("Quick Connect..."), nullptr);
  walk({{Key::ArrowLeft, "About Korvane"}});
  EXPECT_EQ(node_labelled("Quick Connect..."), nullptr);
}

TEST_F(MenuKeyboardTest, EnterAndSpaceActivateTheFocusedRowAndCloseTheMenu) {
  for (Key activate : {Key::Enter, Key::Space}) {
    open("File");
    walk({{Key::ArrowDown, "Open PCAP / Session..."}, {Key::ArrowDown, "Load Example Trace"}});
    EXPECT_EQ(count<model::action::LoadSample>(press(activate)), 1);
    EXPECT_EQ(node_labelled("Load Example Trace"), nullptr);
  }
  open("Help");
  press(Key::Enter);
  EXPECT_EQ(working.open_dialog, model::OpenDialog::About);
}

}  // namespace
}  // namespace korvane::ui::shell
