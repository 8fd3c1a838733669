/*
 * Runs the program under test as a child process and works it from outside, as a user would. Its
 * state is read as text from the accessibility tree, one element a line with the screen box last;
 * clicks and keys go through xdotool, pictures through import. A typical step waits for a line,
 * takes its box, clicks the centre and reads the tree again to see the effect. Waiting is mostly
 * counted in looks at the tree, not in seconds, so a slow program gets more time.
 */
#include "support/program.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

#include <QClipboard>
#include <QGuiApplication>

namespace korvane::program::gui_testing {

namespace fs = std::filesystem;
using korvane::testing::ChildProcess;
using korvane::testing::run_process;

namespace {
const std::string kTreeScript = KORVANE_SOURCE_DIR "/cores/platform-core/tests/gui/support/atspi_tree.py";
}  // namespace

// The first line that holds the text decides: if its box does not parse, the result is none, even
// when a later line would match. A line ending in "|10,20,80,24" gives x 10, y 20, w 80, h 24.
std::optional<ScreenRect> rect_in(const std::string& tree, std::string_view text) {
  std::istringstream lines(tree);
  for (std::string line; std::getline(lines, line);) {
    if (line.find(text) == std::string::npos) continue;
    ScreenRect rect;
    const std::string box = line.substr(line.rfind('|') + 1);
    if (std::sscanf(box.c_str(), "%d,%d,%d,%d", &rect.x, &rect.y, &rect.w, &rect.h) != 4) return std::nullopt;
    return rect;
  }
  return std::nullopt;
}

Program::Program(std::vector<std::string> args, std::vector<std::string> environment) {
  args.insert(args.begin(), KORVANE_BINARY);
  // Settings live in this object's own folder, so a run neither reads nor changes those of the
  // user.
  environment.push_back("XDG_CONFIG_HOME=" + config_.path().string());
  environment.push_back("QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1");
  process_.emplace(ChildProcess::start(args, {.environment = std::move(environment)}));
}

fs::path Program::settings_path() const { return config_.path() / "tollvik-software" / "korvane" / "settings.json"; }

std::string Program::tree() const {
  // Each call starts a new script process and returns a snapshot, so a box taken from it goes
  // stale once the layout moves.
  return run_process({"/usr/bin/python3", kTreeScript, std::to_string(pid())}).output;
}

// Looks follow each other without a pause; the script's own run time sets the pace. The whole line
// is returned, indentation included, and with zero looks the tree is not read at all.
std::optional<std::string> Program::wait_for_line(std::string_view text, int looks) const {
  for (int i = 0; i < looks; ++i) {
    std::istringstream lines(tree());
    for (std::string line; std::getline(lines, line);) {
      if (line.find(text) != std::string::npos) return line;
    }
  }
  return std::nullopt;
}

bool Program::wait_for_no_line(std::string_view text, int looks) const {
  for (int i = 0; i < looks; ++i) {
    if (tree().find(text) == std::string::npos) return true;
  }
  return false;
}

std::optional<ScreenRect> Program::rect_of(std::string_view text) const {
  const auto line = wait_for_line(text);
  if (!line) return std::nullopt;
  // Reads the box from the line just found, which saves another look and keeps text and box from
  // the same snapshot.
  return rect_in(*line, text);
}

std::string Program::window_id() const {
  // xdotool gives up on the whole search when a window it walks goes away meanwhile (the last
  // run's windows, a closing dialog): it is asked again until the window shows, for 30 s.
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  std::string id;
  // The deadline is checked only between searches, and one search may itself take up to 30 s, so
  // the wait can run past the limit.
  while (id.empty() && std::chrono::steady_clock::now() < give_up) {
    id = run_process({"timeout", "30", "xdotool", "search", "--sync", "--classname",
                      "^com\\.tollviksoftware\\.korvane$"})
             .output;
  }
  // Keeps the first of several matches: "123\n456\n" gives "123". An empty result stays empty,
  // which callers test for.
  return id.substr(0, id.find('\n'));
}

// --- For the wall's window tests. ---
Program::Program(PrintsToTest, std::vector<std::string> args, std::vector<std::string> environment) {
  start_again(std::move(args), std::move(environment));
}

Program::Program(PrintsToTest, Preferences preferences, std::vector<std::string> args,
                 std::vector<std::string> environment) {
  fs::create_directories(settings_path().parent_path());
  // The temporary stream is closed by the end of this statement, so the settings are complete on
  // disk before the program starts.
  std::ofstream(settings_path()) << preferences.settings_json;
  start_again(std::move(args), std::move(environment));
}

void Program::start_again(std::vector<std::string> args, std::vector<std::string> environment) {
  // Lets go of the old process first. Without this, emplace would start the new one while the old
  // is still held, both on the same settings folder. That folder is kept, so settings carry over a
  // restart.
  process_.reset();
  args.insert(args.begin(), KORVANE_BINARY);
  environment.push_back("XDG_CONFIG_HOME=" + config_.path().string());
  environment.push_back("QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1");
  process_.emplace(ChildProcess::start(
      args, {.standard_error = korvane::testing::StandardError::merge, .environment = std::move(environment)}));
}

std::string Program::output_until_exit(std::chrono::seconds limit) {
  std::string printed;
  const auto give_up = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < give_up) {
    const auto line = process_->read_line(std::chrono::seconds(1));
    if (line) {
      printed += *line + '\n';
    } else if (process_->wait_exit(std::chrono::milliseconds(0))) {
      break;
    }
  }
  process_.reset();
  return printed;
}
std::vector<ScreenRect> Program::rects_of_each(std::string_view text, std::size_t count) const {
  std::vector<ScreenRect> found;
  // The first look happens even for a count of 0. The count is a minimum: more matches are
  // returned as well, and fewer once 150 looks are used up.
  for (int look = 0; look < 150 && (look == 0 || found.size() < count); ++look) {
    found.clear();
    std::istringstream lines(tree());
    for (std::string line; std::getline(lines, line);) {
      ScreenRect rect;
      const std::string box = line.substr(line.rfind('|') + 1);
      if (line.find(text) == std::string::npos ||
          std::sscanf(box.c_str(), "%d,%d,%d,%d", &rect.x, &rect.y, &rect.w, &rect.h) != 4) {
        continue;
      }
      found.push_back(rect);
    }
  }
  // Reading order, whatever order the tree lists them in: (x 10, y 50), (x 200, y 50), then (x 10,
  // y 90).
  std::sort(found.begin(), found.end(),
            [](const ScreenRect& a, const ScreenRect& b) { return std::pair(a.y, a.x) < std::pair(b.y, b.x); });
  return found;
}
// --- End of the wall's additions. ---

std::string read_file(const fs::path& path) {
  // A file that cannot be opened reads as an empty string, the same as an empty file.
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void click(const ScreenRect& rect) {
  move_pointer(rect.centre_x(), rect.centre_y());
  // The click carries no position and lands where the pointer is, so the move has to come first.
  run_process({"xdotool", "click", "1"});
}

void keys(const std::string& window, const std::vector<std::string>& names) {
  // No --window: a key sent to one window is never released if that window closes on the press,
  // and the server would repeat it into every later test.
  run_process({"xdotool", "windowfocus", "--sync", window});
  std::vector<std::string> argv{"xdotool", "key", "--delay", "60"};
  argv.insert(argv.end(), names.begin(), names.end());
  run_process(argv);
}

// Focuses the window but no field: the text goes to whatever holds the focus inside it, so click
// the field before.
void type_text(const std::string& window, const std::string& text) {
  run_process({"xdotool", "windowfocus", "--sync", window});
  run_process({"xdotool", "type", "--delay", "20", text});
}

::testing::AssertionResult shows(const Program& program, const std::string& text) {
  if (program.wait_for_line(text)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "no line holds \"" << text << "\":\n" << program.tree();
}

::testing::AssertionResult click_on(const Program& program, const std::string& text) {
  const auto rect = program.rect_of(text);
  if (!rect) return ::testing::AssertionFailure() << "no line holds \"" << text << "\":\n" << program.tree();
  click(*rect);
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult click_on_seen(const Program& program, const std::string& seen, const std::string& text) {
  // Saves a tree read when the earlier snapshot still holds the text; this is right only for
  // elements that have not moved since. Otherwise click_on waits for the text in fresh reads.
  const auto rect = rect_in(seen, text);
  if (!rect) return click_on(program, text);
  click(*rect);
  return ::testing::AssertionSuccess();
}

// Waits for the focus to reach a line other than the previous one. If it does not move within the
// given looks, the last reading is returned, which may be the previous line or empty.
std::string focused_line(const Program& program, const std::string& previous, int looks) {
  std::string found;
  for (int look = 0; look < looks; ++look) {
    found.clear();
    std::istringstream lines(program.tree());
    for (std::string line; std::getline(lines, line) && found.empty();) {
      line.erase(0, line.find_first_not_of(' '));
      const auto end = line.rfind('|');
      // The states stand between the last two bars. The test for 0 matters because end - 1 would
      // wrap around and search the whole line.
      const auto begin = end == std::string::npos || end == 0 ? std::string::npos : line.rfind('|', end - 1);
      if (begin == std::string::npos || line.starts_with("frame|")) continue;
      // The added commas make the search match whole states, also the first and last:
      // "enabled,focused" becomes ",enabled,focused,".
      const std::string states = "," + line.substr(begin + 1, end - begin - 1) + ",";
      if (states.find(",focused,") != std::string::npos) found = line;
    }
    if (!found.empty() && found != previous) return found;
  }
  return found;
}

::testing::AssertionResult enter_studio(const Program& program) {
  const auto enter = program.rect_of("push button|Enter Studio|");
  if (!enter) return ::testing::AssertionFailure() << "no start-up dialog:\n" << program.tree();
  click(*enter);
  // Waits for the dialog to go, so that a caller's next click does not land on it.
  if (program.wait_for_no_line("push button|Enter Studio|")) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "the start-up dialog stays:\n" << program.tree();
}

std::string screenshot(const std::string& name) {
  fs::create_directories(KORVANE_ARTEFACT_DIR);
  const std::string path = std::string(KORVANE_ARTEFACT_DIR) + "/" + name;
  run_process({"import", "-window", "root", path});
  return path;
}

QImage window_screenshot(const std::string& window, const std::string& name) {
  fs::create_directories(KORVANE_ARTEFACT_DIR);
  const std::string path = std::string(KORVANE_ARTEFACT_DIR) + "/" + name;
  run_process({"import", "-window", window, path});
  // Loads the picture back for pixel checks; the image is null if the file could not be read.
  return QImage(QString::fromStdString(path));
}

ScreenRect window_relative(const std::string& window, const ScreenRect& rect) {
  const std::string info = run_process({"xwininfo", "-id", window}).output;
  const auto number = [&](const std::string& key) {
    const auto at = info.find(key);
    return at == std::string::npos ? 0 : std::atoi(info.c_str() + at + key.size());
  };
  // Turns a screen box into one within the window's picture: with the window at 100,50, a box at
  // 130,90 moves to 30,40. A position missing from the output counts as 0.
  return {rect.x - number("Absolute upper-left X: "), rect.y - number("Absolute upper-left Y: "), rect.w, rect.h};
}

std::string clipboard_text() {
  // Qt allows one application object at a time, so an existing one is used rather than a second
  // created.
  if (QGuiApplication::instance() != nullptr) return QGuiApplication::clipboard()->text().toStdString();
  // A window test runs without an application of its own: one lives just for the question.
  int argc = 1;
  char name[] = "korvane-clipboard-reader";
  char* argv[] = {name, nullptr};
  const QGuiApplication reader(argc, argv);
  return QGuiApplication::clipboard()->text().toStdString();
}

// --- For the held click on a menu row. ---
void press_primary(const ScreenRect& rect) {
  move_pointer(rect.centre_x(), rect.centre_y());
  // The button stays down after xdotool exits, until release_primary lets it go; the two belong in
  // pairs.
  run_process({"xdotool", "mousedown", "1"});
}

void release_primary() { run_process({"xdotool", "mouseup", "1"}); }
// --- End of the held click's additions. ---

}  // namespace korvane::program::gui_testing
