// The accessibility audit of the real program: every page and dialog read through AT-SPI as a
// screen reader reads it. A focusable object must have a role and a name, Tab must visit the
// controls in reading order with the focused one reported focused, and at a screen scale of 2
// the objects must be placed in the X server's pixels. Needs an X display and a session bus.
#include <gtest/gtest.h>

#include <chrono>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "support/program.hpp"

namespace korvane::program {
namespace {

namespace fs = std::filesystem;
using namespace gui_testing;
using korvane::testing::run_process;

const fs::path kCapture = KORVANE_SOURCE_DIR "/engines/korvane-engine/tests/fixtures/replay/h264_tcp.pcap";

// One object of the tree as the reader prints it: role|name|value|states|x,y,w,h.
struct TreeNode {
  int depth = 0;
  std::string role;
  std::string name;
  std::string states;
  ScreenRect rect;
  bool placed = false;
  std::string line;

  bool has_state(const std::string& state) const {
    std::istringstream words(states);
    for (std::string word; std::getline(words, word, ',');) {
      if (word == state) return true;
    }
    return false;
  }
};

std::vector<TreeNode> parse_tree(const std::string& tree) {
  std::vector<TreeNode> nodes;
  std::istringstream lines(tree);
  for (std::string line; std::getline(lines, line);) {
    const auto text = line.find_first_not_of(' ');
    const auto first = line.find('|');
    const auto last = line.rfind('|');
    if (text == std::string::npos || first == std::string::npos || first == last) continue;
    const auto states_at = line.rfind('|', last - 1);
    const auto value_at = line.rfind('|', states_at - 1);
    if (value_at == std::string::npos || value_at < first) continue;
    TreeNode node;
    node.depth = int(text / 2);
    node.role = line.substr(text, first - text);
    node.name = line.substr(first + 1, value_at - first - 1);
    node.states = line.substr(states_at + 1, last - states_at - 1);
    node.placed = std::sscanf(line.c_str() + last + 1, "%d,%d,%d,%d", &node.rect.x, &node.rect.y, &node.rect.w,
                              &node.rect.h) == 4;
    node.line = line.substr(text);
    nodes.push_back(node);
  }
  return nodes;
}

// Focusable objects a screen reader could not announce: no name, or no role of their own.
std::vector<std::string> unnamed_focusable(const std::vector<TreeNode>& nodes) {
  std::vector<std::string> faults;
  for (const TreeNode& node : nodes) {
    if (node.depth == 0 || !node.has_state("focusable")) continue;
    const bool no_role = node.role.empty() || node.role == "unknown" || node.role == "invalid" || node.role == "filler";
    if (no_role || node.name.empty()) faults.push_back(node.line);
  }
  return faults;
}

// The object inside the window that reports keyboard focus (the window itself is not one).
std::optional<TreeNode> focused_node(const std::vector<TreeNode>& nodes) {
  for (const TreeNode& node : nodes) {
    if (node.depth > 0 && node.has_state("focused")) return node;
  }
  return std::nullopt;
}

// Where `node` is in a later read of the tree (same role and name); where it was when it is gone.
// The page behind a dialog can hold a control of the same role and name (the Preferences dialog's
// "go2rtc / Frigate" preset and the overview's): of those, the one nearest to where it was is it.
ScreenRect rect_now(const std::vector<TreeNode>& nodes, const TreeNode& node) {
  const auto distance = [&](const ScreenRect& rect) {
    return std::abs(rect.x - node.rect.x) + std::abs(rect.y - node.rect.y);
  };
  std::optional<ScreenRect> nearest;
  for (const TreeNode& candidate : nodes) {
    if (!candidate.placed || candidate.role != node.role || candidate.name != node.name) continue;
    if (!nearest || distance(candidate.rect) < distance(*nearest)) nearest = candidate.rect;
  }
  return nearest.value_or(node.rect);
}

// Whether `next` may follow `previous` in reading order: further right on the same line, on a
// later line, or at the top of a column further right.
bool reads_after(const ScreenRect& previous, const ScreenRect& next) {
  const bool same_line = next.centre_y() >= previous.y && next.centre_y() < previous.y + previous.h;
  if (same_line) return next.centre_x() > previous.centre_x();
  if (next.centre_y() >= previous.y + previous.h) return true;
  return next.x >= previous.x + previous.w - 1;
}

class AccessibilityAudit : public ::testing::Test {
 protected:
  // Presses Tab and returns the object that then reports the focus; the window draws the new
  // focus on its own schedule, so the tree is read until the focus left `previous`: for as
  // long as a frame of a sanitized program may take beside other window tests.
  static std::optional<TreeNode> press_tab(const Program& program, const std::string& window,
                                           const std::string& previous, std::string& tree) {
    keys(window, {"Tab"});
    std::optional<TreeNode> now;
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    for (int look = 0; look < 40 || std::chrono::steady_clock::now() < give_up; ++look) {
      tree = program.tree();
      now = focused_node(parse_tree(tree));
      if (now && now->line != previous) break;
    }
    return now;
  }

  // No focusable object without a name or role anywhere in what is shown.
  void expect_every_focusable_named(const Program& program, const std::string& where) {
    const std::string tree = program.tree();
    const auto faults = unnamed_focusable(parse_tree(tree));
    std::string listed;
    for (const std::string& fault : faults) listed += "  " + fault + "\n";
    EXPECT_TRUE(faults.empty()) << where << ": focusable objects without a name or role:\n" << listed << "in\n" << tree;
  }

  // Presses Tab until the focus comes back to where the walk began. After every press one object
  // must report the focus, and each must read after the one before, except once where the walk
  // wraps from the last control back to the first.
  void expect_tab_walks_in_reading_order(const Program& program, const std::string& window, const std::string& where,
                                         bool dialog) {
    std::vector<TreeNode> visited;
    // Where the object focused before each step is in the tree read after it: a list that
    // scrolls the newly focused row into view moves the row before it too.
    std::vector<ScreenRect> before;
    std::string last_tree;
    for (int step = 0; step < 150; ++step) {
      const std::optional<TreeNode> now = press_tab(program, window, visited.empty() ? "" : visited.back().line, last_tree);
      ASSERT_TRUE(now) << where << ": after Tab " << step + 1 << " no object reports the focus:\n" << last_tree;
      ASSERT_TRUE(now->placed) << where << ": the focused object has no extents: " << now->line;
      if (!visited.empty() && now->line == visited.front().line) break;
      if (!visited.empty()) before.push_back(rect_now(parse_tree(last_tree), visited.back()));
      visited.push_back(*now);
    }
    ASSERT_GE(visited.size(), 2u) << where << ": Tab visits fewer than two controls:\n" << last_tree;
    int backwards = 0;
    std::string walk;
    for (std::size_t i = 0; i < visited.size(); ++i) {
      walk += "  " + visited[i].line + "\n";
      if (i > 0 && !reads_after(before[i - 1], visited[i].rect)) {
        ++backwards;
        const ScreenRect& was = before[i - 1];
        walk += "    ^ against reading order: the control before was then at " + std::to_string(was.x) + "," +
                std::to_string(was.y) + "," + std::to_string(was.w) + "," + std::to_string(was.h) + "\n";
      }
    }
    // The walk began somewhere in the middle: stepping from the last control back round to the
    // first is the one allowed step against reading order. Where Tab also reaches the page behind
    // an open dialog (its title bar's File menu), stepping from that page into the dialog, which
    // is read after it, is another.
    if (!reads_after(visited.back().rect, visited.front().rect)) ++backwards;
    int allowed = 1;
    if (dialog) {
      for (const TreeNode& node : visited) {
        if (node.line.starts_with("push button|File|")) allowed = 2;
      }
    }
    EXPECT_LE(backwards, allowed) << where << ": Tab goes against reading order " << backwards << " times:\n" << walk;
  }

  void audit(Program& program, const std::string& window, const std::string& where, bool dialog = false) {
    SCOPED_TRACE(where);
    expect_every_focusable_named(program, where);
    expect_tab_walks_in_reading_order(program, window, where, dialog);
  }
};

TEST_F(AccessibilityAudit, StartUpDialog) {
  Program program;
  const std::string window = program.window_id();
  ASSERT_FALSE(window.empty());
  ASSERT_TRUE(program.wait_for_line("push button|Enter Studio|")) << program.tree();
  audit(program, window, "start-up dialog", true);
}

TEST_F(AccessibilityAudit, PreferencesDialogAndItsSliders) {
  Program program({kCapture.string()});
  const std::string window = program.window_id();
  ASSERT_FALSE(window.empty());
  ASSERT_TRUE(program.wait_for_line("Diagnosis complete")) << program.tree();
  ASSERT_TRUE(click_on(program, "push button|Preferences...|"));
  // The sliders are named after their settings and carry their value and range.
  const auto duration = program.wait_for_line("slider|Probe Capture Window (seconds)|");
  ASSERT_TRUE(duration) << program.tree();
  EXPECT_NE(duration->find("focusable"), std::string::npos) << *duration;
  ASSERT_TRUE(program.wait_for_line("slider|Connect / Control Timeout (ms)|")) << program.tree();
  audit(program, window, "Preferences", true);

  // From the keyboard: Tab to the capture-window slider, then the right arrow steps it up.
  std::string tree;
  std::string focused;
  for (int step = 0; step < 80 && !focused.starts_with("slider|Probe Capture Window"); ++step) {
    const std::optional<TreeNode> now = press_tab(program, window, focused, tree);
    ASSERT_TRUE(now) << tree;
    focused = now->line;
  }
  ASSERT_TRUE(focused.starts_with("slider|Probe Capture Window (seconds)|4.0|")) << focused;
  keys(window, {"Right"});
  EXPECT_TRUE(program.wait_for_line("slider|Probe Capture Window (seconds)|5.0|")) << program.tree();
}

// A page of the window: the tab that shows it and a line that tells it is drawn.
struct Page {
  const char* name;
  const char* tab;
  const char* shown;
};

class AccessibilityAuditPage : public AccessibilityAudit, public ::testing::WithParamInterface<Page> {};

TEST_P(AccessibilityAuditPage, OfTheExampleCapture) {
  const Page page = GetParam();
  Program program({kCapture.string()});
  const std::string window = program.window_id();
  ASSERT_FALSE(window.empty());
  ASSERT_TRUE(program.wait_for_line("Diagnosis complete")) << program.tree();
  ASSERT_TRUE(click_on(program, std::string("radio button|") + page.tab + "|"));
  ASSERT_TRUE(program.wait_for_line(page.shown)) << program.tree();
  audit(program, window, page.name);
}

INSTANTIATE_TEST_SUITE_P(
    Pages, AccessibilityAuditPage,
    ::testing::Values(Page{"Overview", "Diagnosis", "push button|Inspect Full GOP X-Ray|"},
                      Page{"Wire", "Wire & RTP", "radio button|Wire & RTP||checked"},
                      Page{"GOP", "GOP & Codec", "chart|Showing frames"},
                      // The wall's dock holds the add-camera form.
                      Page{"LiveWall", "Live Wall", "radio button|Live Wall||checked"}),
    [](const ::testing::TestParamInfo<Page>& info) { return std::string(info.param.name); });

TEST_F(AccessibilityAudit, CompareDialog) {
  Program program;
  const std::string window = program.window_id();
  ASSERT_FALSE(window.empty());
  ASSERT_TRUE(enter_studio(program));
  ASSERT_TRUE(click_on(program, "push button|File|"));
  ASSERT_TRUE(click_on(program, "|Load Example Trace|"));
  ASSERT_TRUE(click_on(program, "push button|Pin Baseline A|"));
  ASSERT_TRUE(click_on(program, "push button|A/B Compare|"));
  ASSERT_TRUE(program.wait_for_line("push button|Copy A/B Diff|")) << program.tree();
  audit(program, window, "compare dialog", true);
}

// The X server's geometry of the program's window.
ScreenRect window_geometry(const std::string& window) {
  const std::string info = run_process({"xwininfo", "-id", window}).output;
  const auto number = [&](const std::string& key) {
    const auto at = info.find(key);
    return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + key.size());
  };
  return {number("Absolute upper-left X: "), number("Absolute upper-left Y: "), number("Width: "), number("Height: ")};
}

// A button's place relative to the window, in the window's own pixels.
std::optional<ScreenRect> enter_studio_in_window(const Program& program, const std::string& window) {
  const auto button = program.rect_of("push button|Enter Studio|");
  if (!button) return std::nullopt;
  const ScreenRect frame = window_geometry(window);
  return ScreenRect{button->x - frame.x, button->y - frame.y, button->w, button->h};
}

TEST_F(AccessibilityAudit, ExtentsAreDevicePixelsAtScaleTwo) {
  std::optional<ScreenRect> at_one;
  {
    Program program;
    const std::string window = program.window_id();
    ASSERT_FALSE(window.empty());
    at_one = enter_studio_in_window(program, window);
    ASSERT_TRUE(at_one) << program.tree();
  }
  Program program(std::vector<std::string>{}, {"QT_SCALE_FACTOR=2"});
  const std::string window = program.window_id();
  ASSERT_FALSE(window.empty());
  const auto at_two = enter_studio_in_window(program, window);
  ASSERT_TRUE(at_two) << program.tree();

  // The window object covers the window as the X server has it.
  const std::vector<TreeNode> nodes = parse_tree(program.tree());
  ASSERT_FALSE(nodes.empty());
  const ScreenRect frame = window_geometry(window);
  EXPECT_EQ(nodes.front().role, "frame") << nodes.front().line;
  EXPECT_EQ(nodes.front().rect.x, frame.x) << nodes.front().line;
  EXPECT_EQ(nodes.front().rect.y, frame.y) << nodes.front().line;
  EXPECT_EQ(nodes.front().rect.w, frame.w) << nodes.front().line;
  EXPECT_EQ(nodes.front().rect.h, frame.h) << nodes.front().line;
  // A button sits at twice its place and size, within rounding.
  EXPECT_NEAR(at_two->w, 2 * at_one->w, 2);
  EXPECT_NEAR(at_two->h, 2 * at_one->h, 2);
  // And it lies inside the window.
  EXPECT_GE(at_two->x, 0);
  EXPECT_GE(at_two->y, 0);
  EXPECT_LE(at_two->x + at_two->w, frame.w);
  EXPECT_LE(at_two->y + at_two->h, frame.h);
}

}  // namespace
}  // namespace korvane::program
