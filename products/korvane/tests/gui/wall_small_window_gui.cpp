// The live wall in the smallest window the program allows, with the dock open and a 4×4 wall
// of sixteen saved cameras: the tiles of the last column and row lie beyond the pane, and a
// person reaches them by the mouse wheel (down, and sideways with Shift) and by the keyboard
// (Shift+Tab to the last tile scrolls it into view), then uses a button of the far corner's tile.
// Screenshots are kept under the build tree.
#include <gtest/gtest.h>

#include <QImage>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "support/program.hpp"

namespace korvane::program {
namespace {

using namespace gui_testing;
using korvane::testing::run_process;

constexpr int kMinWidth = 980;
constexpr int kMinHeight = 620;
// The dock's right edge in the window; the grid lies right of it.
constexpr int kDockRight = 300;

// Settings with sixteen cameras on a 4×4 wall; nothing listens at their address, so none ever
// goes live.
std::string sixteen_cameras() {
  std::string cameras;
  for (int i = 1; i <= 16; ++i) {
    if (i > 1) cameras += ",\n";
    cameras += R"({"id": "cam-)" + std::to_string(i) + R"(", "name": "Camera )" + std::to_string(i) +
               R"(", "sanitized_url": "rtsp://127.0.0.1:9/cam)" + std::to_string(i) +
               R"(", "username": "", "transport": "tcp", "vendor": null})";
  }
  return R"({"schema_version": 2, "theme": "system", "language_code": "en", "default_transport": "auto-dual",
             "default_user_agent": "go2rtc-frigate", "probe_duration_secs": 4, "connect_timeout_ms": 4000,
             "wall_layout": "grid4x4", "saved_cameras": [)" +
         cameras + R"(], "recent_sources": []})";
}

struct WindowBox {
  int x = 0, y = 0, w = 0, h = 0;
  bool holds(const ScreenRect& r) const { return r.x >= x && r.y >= y && r.x + r.w <= x + w && r.y + r.h <= y + h; }
};

WindowBox window_box(const std::string& window) {
  const std::string info = run_process({"xwininfo", "-id", window}).output;
  auto number = [&](const std::string& key) { return std::atoi(info.c_str() + info.find(key) + key.size()); };
  return {number("Absolute upper-left X: "), number("Absolute upper-left Y: "), number("Width: "), number("Height: ")};
}

// The wheel over the grid, `clicks` notches: button 5 scrolls down, 4 up; with Shift held
// the same wheel scrolls sideways.
void wheel(const ScreenRect& over, int button, int clicks, bool sideways) {
  move_pointer(over.centre_x(), over.centre_y());
  std::vector<std::string> command = {"xdotool"};
  if (sideways) command.insert(command.end(), {"keydown", "shift"});
  command.insert(command.end(), {"click", "--repeat", std::to_string(clicks), "--delay", "30", std::to_string(button)});
  if (sideways) command.insert(command.end(), {"keyup", "shift"});
  run_process(command);
}

TEST(WallSmallWindow, EveryTileOfA4x4WallIsReachedAtTheMinimumSizeWithTheDockOpen) {
  Program program{Program::PrintsToTest{}};
  // The first run makes the preferences folder; the wall is saved into it before the second.
  ASSERT_FALSE(program.window_id().empty());
  ASSERT_TRUE(enter_studio(program));
  click(*program.rect_of("push button|File|"));
  const auto quit = program.rect_of("push button|Quit|");
  ASSERT_TRUE(quit) << program.tree();
  click(*quit);
  program.output_until_exit(std::chrono::seconds(60));
  std::filesystem::create_directories(program.settings_path().parent_path());
  std::ofstream(program.settings_path()) << sixteen_cameras();
  program.start_again();
  const std::string window = program.window_id();
  ASSERT_FALSE(window.empty());
  ASSERT_TRUE(enter_studio(program));

  run_process({"xdotool", "windowsize", "--sync", window, std::to_string(kMinWidth), std::to_string(kMinHeight)});
  const auto live_wall = program.rect_of("radio button|Live Wall|");
  ASSERT_TRUE(live_wall) << program.tree();
  click(*live_wall);
  ASSERT_TRUE(program.wait_for_line("push button|4\u00D74||checked")) << program.tree();
  ASSERT_TRUE(program.wait_for_line("push button|Add & Watch Live|"));  // the dock is open
  const WindowBox box = window_box(window);
  ASSERT_EQ(box.w, kMinWidth);
  ASSERT_EQ(box.h, kMinHeight);

  // The grid's nodes whose line holds `text` (the dock's saved list has Watch and Diagnose
  // buttons too), top to bottom.
  auto in_grid = [&](const std::string& text, std::size_t count) {
    std::vector<ScreenRect> found;
    for (const ScreenRect& rect : program.rects_of_each(text, count)) {
      if (rect.x - box.x >= kDockRight) found.push_back(rect);
    }
    return found;
  };
  // The last tile's buttons lie beyond the pane: right of it and below it.
  auto last_watch = [&] {
    const auto watches = in_grid("push button|Watch||enabled", 1);
    return watches.empty() ? ScreenRect{} : watches.back();
  };
  ASSERT_EQ(in_grid("push button|Watch||enabled", 1).size(), 16u) << program.tree();
  const ScreenRect before = last_watch();
  EXPECT_FALSE(box.holds(before)) << before.x << "," << before.y;
  window_screenshot(window, "wall-small-window-start.png");

  // The wheel over the first tile: down to the last row, sideways to the last column.
  const auto diagnoses = in_grid("push button|Diagnose|", 1);
  ASSERT_FALSE(diagnoses.empty());
  const std::optional<ScreenRect> first_tile = diagnoses.front();
  wheel(*first_tile, 5, 15, false);
  wheel(*first_tile, 5, 15, true);
  ScreenRect reached = last_watch();
  for (int look = 0; look < 50 && !box.holds(reached); ++look) reached = last_watch();  // drawn on its own schedule
  ASSERT_TRUE(box.holds(reached)) << reached.x << "," << reached.y << "\n" << program.tree();
  EXPECT_LT(reached.x, before.x);
  EXPECT_LT(reached.y, before.y);
  window_screenshot(window, "wall-small-window-scrolled.png");

  // Its Watch button works there: the last tile now offers Stop in its place.
  click(reached);
  std::vector<ScreenRect> stops;
  for (int look = 0; look < 50 && stops.empty(); ++look) stops = in_grid("push button|Stop||enabled", 1);
  ASSERT_EQ(stops.size(), 1u) << program.tree();
  EXPECT_EQ(stops[0].x, reached.x);
  EXPECT_EQ(stops[0].y, reached.y);
  window_screenshot(window, "wall-small-window-watched.png");

  // Back to the top-left corner; then the keyboard: Shift+Tab from nothing focused goes to the
  // last tile's last button, and the grid scrolls it into view.
  wheel(*first_tile, 4, 15, false);
  wheel(*first_tile, 4, 15, true);
  bool back = false;
  for (int look = 0; look < 50 && !back; ++look) back = !box.holds(last_watch());
  ASSERT_TRUE(back);
  const std::string focused_diagnose = "push button|Diagnose||enabled,focusable,focused,";
  std::optional<ScreenRect> focused;
  // The focused node of one look at the tree, when it is a Diagnose button in the grid.
  auto focused_in_grid = [&]() -> std::optional<ScreenRect> {
    std::istringstream lines(program.tree());
    for (std::string line; std::getline(lines, line);) {
      if (line.find(focused_diagnose) == std::string::npos) continue;
      ScreenRect r;
      if (std::sscanf(line.c_str() + line.rfind('|') + 1, "%d,%d,%d,%d", &r.x, &r.y, &r.w, &r.h) == 4 &&
          r.x - box.x >= kDockRight) {
        return r;
      }
    }
    return std::nullopt;
  };
  for (int press = 0; press < 80 && !focused; ++press) {
    keys(window, {"shift+Tab"});
    focused = focused_in_grid();
  }
  ASSERT_TRUE(focused) << program.tree();
  ScreenRect shown = *focused;
  for (int look = 0; look < 50 && !box.holds(shown); ++look) {
    if (const auto now = focused_in_grid()) shown = *now;
  }
  EXPECT_TRUE(box.holds(shown)) << shown.x << "," << shown.y << "\n" << program.tree();
  window_screenshot(window, "wall-small-window-keyboard.png");

  click(*program.rect_of("push button|File|"));
  click(*program.rect_of("push button|Quit|"));
  program.output_until_exit(std::chrono::seconds(60));
}

}  // namespace
}  // namespace korvane::program
