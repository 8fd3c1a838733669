#pragma once
// The real program under Xvfb for window tests: started with a preferences folder of its own and
// its accessibility tree always on, read through AT-SPI as an assistive client reads it, and
// driven through the X server's own input (xdotool) as a person drives it.
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include <QImage>

#include "testing/pointer.hpp"
#include "testing/process.hpp"
#include "testing/temp_folder.hpp"

namespace korvane::program::gui_testing {

struct ScreenRect {
  int x = 0, y = 0, w = 0, h = 0;
  int centre_x() const { return x + w / 2; }
  int centre_y() const { return y + h / 2; }
};

// The desktop rectangle of the first node of `tree` whose line holds `text`.
std::optional<ScreenRect> rect_in(const std::string& tree, std::string_view text);

class Program {
 public:
  // `environment` adds "NAME=value" entries to the program's environment.
  explicit Program(std::vector<std::string> args = {}, std::vector<std::string> environment = {});

  pid_t pid() const { return process_->pid(); }
  korvane::testing::ChildProcess& process() { return *process_; }
  std::filesystem::path settings_path() const;

  // The accessibility tree, one line per node: role|name|value|states|x,y,w,h.
  std::string tree() const;
  // Looks at the tree until a line holds `text`; the program changes on its own schedule.
  std::optional<std::string> wait_for_line(std::string_view text, int looks = 150) const;
  // Looks at the tree until no line holds `text`.
  bool wait_for_no_line(std::string_view text, int looks = 150) const;
  // The desktop rectangle of the first node whose line holds `text`.
  std::optional<ScreenRect> rect_of(std::string_view text) const;
  // The main window (the one with the program's instance name; the group leader has none).
  std::string window_id() const;

  // --- For the wall's window tests. ---
  // Started with its standard output and error merged into one pipe, which `output_until_exit`
  // reads, so a test can look through everything the program printed.
  struct PrintsToTest {};
  Program(PrintsToTest, std::vector<std::string> args = {}, std::vector<std::string> environment = {});
  // Started like that on preferences written beforehand, as a person's earlier runs left them.
  struct Preferences {
    std::string settings_json;
  };
  Program(PrintsToTest, Preferences preferences, std::vector<std::string> args = {},
          std::vector<std::string> environment = {});
  // Starts the program again, printing to the test, on the same preferences folder once the last
  // run has ended (File ▸ Quit): it finds what the last run kept, as on a person's next day.
  void start_again(std::vector<std::string> args = {}, std::vector<std::string> environment = {});
  // Everything printed until the program ends (by itself within `limit`, else it is stopped).
  std::string output_until_exit(std::chrono::seconds limit);
  // The desktop rectangles of every node whose line holds `text`, top to bottom, then left to
  // right; looks at the tree until at least `count` are there (fewer: what the last look found).
  std::vector<ScreenRect> rects_of_each(std::string_view text, std::size_t count = 1) const;
  // The preferences folder (XDG_CONFIG_HOME) the program runs on.
  const std::filesystem::path& config_home() const { return config_.path(); }
  // --- End of the wall's additions. ---

 private:
  korvane::testing::TempFolder config_{"korvane-window"};
  std::optional<korvane::testing::ChildProcess> process_;
};

std::string read_file(const std::filesystem::path& path);

using korvane::testing::move_pointer;
// A press and release of the primary button at the rectangle's centre.
void click(const ScreenRect& rect);
// Keys through the X server's own input into the focused window, each pressed and released
// (xdotool key names: "Down", "Return", "ctrl+1").
void keys(const std::string& window, const std::vector<std::string>& names);
// Text typed through the X server's own input into the focused window.
void type_text(const std::string& window, const std::string& text);

// Looks at the tree until a line holds `text`; a failure shows the tree.
::testing::AssertionResult shows(const Program& program, const std::string& text);
// A click on the first node whose line holds `text`; a failure shows the tree.
::testing::AssertionResult click_on(const Program& program, const std::string& text);
// The same click on a node that stays where it is (a tab, a menu's button) where `seen`, a tree
// read just before, shows it; the tree is read again only when `seen` does not hold the node.
// Each read asks the program about every node, which costs several frames of a slow program.
::testing::AssertionResult click_on_seen(const Program& program, const std::string& seen, const std::string& text);

// The line (without its indentation) of the object inside the window that reports the keyboard
// focus. The window draws a new focus on its own schedule: the tree is read again while no object
// reports it or while it is still `previous`. Empty when none does.
std::string focused_line(const Program& program, const std::string& previous = {}, int looks = 40);

// Started without a target, the program greets with its start-up dialog; a person enters the
// studio before using the window.
::testing::AssertionResult enter_studio(const Program& program);

// A screenshot of the whole screen, kept under the build tree for review; returns its path.
std::string screenshot(const std::string& name);
// A screenshot of one window (its own coordinates), kept under the build tree for review.
QImage window_screenshot(const std::string& window, const std::string& name);
// The node line's extents relative to the window's top-left corner.
ScreenRect window_relative(const std::string& window, const ScreenRect& rect);

// The text on the X clipboard, asked of its owner as a paste into another program asks.
std::string clipboard_text();

// --- For the held click on a menu row. ---
// A person's click in two halves: the primary button pressed at the rectangle's centre and held
// there, then released, so that a test can see the press drawn before the release comes.
void press_primary(const ScreenRect& rect);
void release_primary();
// --- End of the held click's additions. ---

}  // namespace korvane::program::gui_testing
