// The window's first size and place on screens of every size and scale: the preferred size only
// where the available area holds it, else fitted; never off-screen; the minimum never larger
// than the area.
#include "runner/window_placement.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace korvane::platform {
namespace {

// A screen of `width` × `height` device pixels at `scale`, less a panel of `panel` logical
// pixels at the top, as the window system gives its available area in logical units.
LogicalRect available_area(int width, int height, double scale, int panel) {
  const int logical_w = int(std::floor(width / scale));
  const int logical_h = int(std::floor(height / scale));
  return {0, panel, logical_w, logical_h - panel};
}

TEST(WindowPlacement, FitsEveryScreenAndScale) {
  const LogicalSize preferred{1380, 860};
  const LogicalSize minimum{980, 620};
  struct Case {
    int width, height;
    double scale;
    int panel;
    WindowPlacement expected;
  };
  const Case cases[] = {
      // Room for the preferred size: centred in the area.
      {1600, 1000, 1.0, 0, {{110, 70, 1380, 860}, {980, 620}}},
      {1920, 1080, 1.0, 32, {{270, 126, 1380, 860}, {980, 620}}},
      {3840, 2160, 2.0, 0, {{270, 110, 1380, 860}, {980, 620}}},
      // Exactly the preferred size: it fills the area.
      {1380, 860, 1.0, 0, {{0, 0, 1380, 860}, {980, 620}}},
      // 2560 × 1600 at scale 2 is 1280 × 800: fitted, top-left on screen.
      {2560, 1600, 2.0, 0, {{0, 0, 1280, 800}, {980, 620}}},
      {2560, 1600, 2.0, 27, {{0, 27, 1280, 773}, {980, 620}}},
      // A 1366 × 768 laptop: as wide as the screen allows, as high as the area allows.
      {1366, 768, 1.0, 0, {{0, 0, 1366, 768}, {980, 620}}},
      {1366, 768, 1.0, 40, {{0, 40, 1366, 728}, {980, 620}}},
      // Wide enough but too low.
      {1920, 700, 1.0, 0, {{270, 0, 1380, 700}, {980, 620}}},
      // Smaller than the minimum: the minimum shrinks with the area.
      {1920, 1080, 2.5, 0, {{0, 0, 768, 432}, {768, 432}}},
      {800, 600, 1.0, 0, {{0, 0, 800, 600}, {800, 600}}},
      // A fractional scale rounds the area down, never past the screen.
      {2560, 1440, 1.75, 0, {{41, 0, 1380, 822}, {980, 620}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " at " + std::to_string(c.scale) +
                 " panel " + std::to_string(c.panel));
    const LogicalRect area = available_area(c.width, c.height, c.scale, c.panel);
    const WindowPlacement placed = place_window(area, preferred, minimum, true);
    EXPECT_EQ(placed.frame, c.expected.frame) << placed.frame.x << "," << placed.frame.y << " " << placed.frame.width
                                              << "x" << placed.frame.height;
    EXPECT_EQ(placed.minimum, c.expected.minimum) << placed.minimum.width << "x" << placed.minimum.height;
    // On screen, whole.
    EXPECT_GE(placed.frame.x, area.x);
    EXPECT_GE(placed.frame.y, area.y);
    EXPECT_LE(placed.frame.x + placed.frame.width, area.x + area.width);
    EXPECT_LE(placed.frame.y + placed.frame.height, area.y + area.height);
    EXPECT_GE(placed.frame.width, placed.minimum.width);
    EXPECT_GE(placed.frame.height, placed.minimum.height);
  }
}

TEST(WindowPlacement, AreaOffTheOriginAndNotCentred) {
  // A second screen to the right, or a panel on the left: the window stays inside that area.
  const LogicalRect area{1920, 0, 1280, 800};
  EXPECT_EQ(place_window(area, {1380, 860}, {980, 620}, true).frame, (LogicalRect{1920, 0, 1280, 800}));
  EXPECT_EQ(place_window({64, 0, 1856, 1080}, {1380, 860}, {980, 620}, true).frame, (LogicalRect{302, 110, 1380, 860}));
  EXPECT_EQ(place_window(area, {1000, 700}, {980, 620}, false).frame, (LogicalRect{1920, 0, 1000, 700}));
  // An empty area (no screen yet) still gives a usable window of at least one pixel.
  const WindowPlacement empty = place_window({0, 0, 0, 0}, {1380, 860}, {980, 620}, true);
  EXPECT_EQ(empty.frame, (LogicalRect{0, 0, 1, 1}));
  EXPECT_EQ(empty.minimum, (LogicalSize{1, 1}));
}

}  // namespace
}  // namespace korvane::platform
