// The scene read the way a screen reader reads it: over AT-SPI, from another process.
#include "support/test_scene.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <utility>
#include <vector>

#include <QAccessible>

namespace korvane::platform::testing {
namespace {

std::string read_tree() {
  const auto child = run_with_event_loop(
      {korvane::testing::kSystemPython, KORVANE_TEST_DIR "/tests/gui/support/atspi_tree.py", std::to_string(::getpid())});
  EXPECT_EQ(child.status, 0) << child.failure << child.errors;
  return child.output;
}

TEST(Accessibility, ButtonRoleNameAndToggleStateReachAtSpi) {
  SceneState state;
  state.follow_on = true;
  auto view = open_scene_window(state);
  ASSERT_NE(view, nullptr);
  const std::string tree = read_tree();
  EXPECT_NE(tree.find("frame|Korvane test scene||"), std::string::npos) << tree;
  EXPECT_NE(tree.find("\n  push button|Probe||enabled,focusable,sensitive|"), std::string::npos) << tree;
  EXPECT_NE(tree.find("\n  push button|Follow||checked,enabled,focusable,pressed,sensitive|"),
            std::string::npos)
      << tree;

  // The next frame reports the toggle off; a client asking again sees it.
  state.follow_on = false;
  const auto drawn = view->frames_drawn();
  view->repaint()->request_repaint();
  ASSERT_TRUE(wait_until([&] { return view->frames_drawn() > drawn; }));
  const std::string after = read_tree();
  EXPECT_NE(after.find("\n  push button|Follow||enabled,focusable,sensitive|"), std::string::npos) << after;
}

TEST(Accessibility, NodeRectanglesAreOnScreenInsideTheWindow) {
  SceneState state;
  auto view = open_scene_window(state);
  ASSERT_NE(view, nullptr);
  const std::string tree = read_tree();
  const QRect window(view->mapToGlobal(QPoint(0, 0)), view->size());
  const auto line_start = tree.find("\n  push button|Probe|");
  ASSERT_NE(line_start, std::string::npos) << tree;
  const auto line_end = tree.find('\n', line_start + 1);
  const std::string line = tree.substr(line_start + 1, line_end - line_start - 1);
  int x = 0, y = 0, w = 0, h = 0;
  ASSERT_EQ(std::sscanf(line.substr(line.rfind('|') + 1).c_str(), "%d,%d,%d,%d", &x, &y, &w, &h), 4) << line;
  EXPECT_GT(w, 0);
  EXPECT_GT(h, 0);
  EXPECT_TRUE(window.contains(QRect(x, y, w, h))) << line;
}

// Screen readers follow Tab through the focus events: each press must announce the widget that
// now has the keyboard focus, and that widget must say it is focused.
TEST(Accessibility, TabAnnouncesTheFocusedWidget) {
  SceneState state;
  auto view = open_scene_window(state);
  ASSERT_NE(view, nullptr);
  // Only a focused window shows keyboard focus on its widgets.
  view->activateWindow();
  view->setFocus();
  ASSERT_TRUE(wait_until([&] { return view->isActiveWindow(); }));
  ASSERT_TRUE(settle(*view));
  // Qt sends accessibility events once an assistive client reads the tree.
  read_tree();
  ASSERT_TRUE(QAccessible::isActive());
  static std::vector<std::pair<QString, bool>> announced;  // name, reported focused
  announced.clear();
  // Qt's accessibility events reach this handler instead of the platform, until the test ends.
  struct FocusListener {
    FocusListener() {
      QAccessible::installUpdateHandler([](QAccessibleEvent* event) {
        if (event->type() != QAccessible::Focus) return;
        QAccessibleInterface* focused = event->accessibleInterface();
        if (focused != nullptr) announced.emplace_back(focused->text(QAccessible::Name), focused->state().focused);
      });
    }
    ~FocusListener() { QAccessible::installUpdateHandler(nullptr); }
  } listener;
  for (const char* expected : {"Probe", "Follow"}) {
    const std::size_t before = announced.size();
    QTest::keyClick(view.get(), Qt::Key_Tab);
    ASSERT_TRUE(wait_until([&] { return announced.size() > before; })) << expected;
    EXPECT_EQ(announced.back().first.toStdString(), expected);
    EXPECT_TRUE(announced.back().second) << expected;
  }
}

}  // namespace
}  // namespace korvane::platform::testing
