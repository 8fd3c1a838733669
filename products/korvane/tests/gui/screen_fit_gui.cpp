// The real program on screens smaller than its preferred 1380 × 860: a 2560 × 1600 screen at a
// scale of 2 (1280 × 800 logical) and a 1366 × 768 laptop, each an X server of its own that the
// test starts. The window must open whole on the screen, its title bar and window buttons
// reachable; the screenshots are kept for review.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/program.hpp"
#include "testing/process.hpp"

namespace korvane::program {
namespace {

using namespace gui_testing;
using korvane::testing::ChildProcess;
using korvane::testing::run_process;

struct Screen {
  const char* name;
  int width;
  int height;
  int scale;
};

// An X server of the given size for this test alone; its display name is what it reports.
class OwnDisplay {
 public:
  explicit OwnDisplay(const Screen& screen)
      : server_(ChildProcess::start({"Xvfb", "-displayfd", "1", "-nolisten", "tcp", "-screen", "0",
                                     std::to_string(screen.width) + "x" + std::to_string(screen.height) + "x24"},
                                    {.standard_error = korvane::testing::StandardError::discard})) {
    if (const auto number = server_.read_line(std::chrono::seconds(30))) name_ = ":" + *number;
  }
  const std::string& name() const { return name_; }
  std::string run(std::vector<std::string> argv) const {
    return run_process(std::move(argv), {.environment = {"DISPLAY=" + name_}, .time_limit = std::chrono::seconds(60)})
        .output;
  }

 private:
  ChildProcess server_;
  std::string name_;
};

int number_after(const std::string& text, const std::string& key) {
  const auto at = text.find(key);
  return at == std::string::npos ? -1 : std::atoi(text.c_str() + at + key.size());
}

int distance(QColor a, QColor b) {
  return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())});
}

class ScreenFit : public ::testing::TestWithParam<Screen> {};

TEST_P(ScreenFit, WindowOpensWholeOnTheScreenWithItsButtonsReachable) {
  const Screen screen = GetParam();
  const OwnDisplay display(screen);
  ASSERT_FALSE(display.name().empty()) << "Xvfb did not start";
  Program program(std::vector<std::string>{},
                  std::vector<std::string>{"DISPLAY=" + display.name(), "QT_SCALE_FACTOR=" + std::to_string(screen.scale)});
  std::string window;
  for (int look = 0; look < 30 && window.empty(); ++look) {
    window = display.run({"timeout", "30", "xdotool", "search", "--sync", "--classname", "^com\\.tollviksoftware\\.korvane$"});
    window = window.substr(0, window.find('\n'));
  }
  ASSERT_FALSE(window.empty());

  // The whole window lies on the screen, as large as the screen allows.
  std::string info;
  for (int look = 0; look < 100; ++look) {
    info = display.run({"xwininfo", "-id", window});
    if (info.find("IsViewable") != std::string::npos) break;
  }
  const int x = number_after(info, "Absolute upper-left X: ");
  const int y = number_after(info, "Absolute upper-left Y: ");
  const int w = number_after(info, "Width: ");
  const int h = number_after(info, "Height: ");
  EXPECT_GE(x, 0) << info;
  EXPECT_GE(y, 0) << info;
  EXPECT_LE(x + w, screen.width) << info;
  EXPECT_LE(y + h, screen.height) << info;
  EXPECT_EQ(w, screen.width) << info;
  EXPECT_EQ(h, screen.height) << info;

  // On the screenshot (the start-up dialog's scrim dims the bar, evenly): the three window
  // buttons' circles at the right end of the title bar, and the bar's plain fill in its right
  // margin beside them.
  const int s = screen.scale;
  const int bar_centre = y + 22 * s;
  const int strip_left = x + w - (12 + 55) * s;
  std::filesystem::create_directories(KORVANE_ARTEFACT_DIR);
  const std::string path = std::string(KORVANE_ARTEFACT_DIR) + "/screen-fit-" + screen.name + ".png";
  QImage shot;
  bool buttons_drawn = false;
  for (int look = 0; look < 60 && !buttons_drawn; ++look) {
    display.run({"import", "-window", "root", path});
    shot = QImage(QString::fromStdString(path));
    if (shot.width() != screen.width) continue;
    const QColor fill = shot.pixelColor(strip_left - 10 * s, bar_centre);
    buttons_drawn = true;
    for (const float centre : {6.5f, 27.5f, 48.5f}) {
      buttons_drawn &= distance(shot.pixelColor(strip_left + int(centre * float(s)), bar_centre), fill) > 20;
    }
  }
  ASSERT_EQ(shot.size(), QSize(screen.width, screen.height));
  EXPECT_TRUE(buttons_drawn) << "no window buttons at the right end of the title bar: " << path;
  const QColor fill = shot.pixelColor(strip_left - 10 * s, bar_centre);
  for (int margin_x = x + w - 11 * s; margin_x < x + w; ++margin_x) {
    EXPECT_LE(distance(shot.pixelColor(margin_x, bar_centre), fill), 2) << "at x " << margin_x;
  }
}

INSTANTIATE_TEST_SUITE_P(Screens, ScreenFit,
                         ::testing::Values(Screen{"2560x1600-scale2", 2560, 1600, 2}, Screen{"1366x768", 1366, 768, 1}),
                         [](const auto& info) { return info.param.scale == 2 ? std::string("Scale2On2560x1600")
                                                                             : std::string("Scale1On1366x768"); });

}  // namespace
}  // namespace korvane::program
