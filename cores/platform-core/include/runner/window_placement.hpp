#pragma once
// Where the window opens: at its preferred size only where the screen's available area holds
// it, else fitted to that area; never off-screen, and never with a minimum size the area
// cannot hold (a 1366 × 768 laptop, or a 2560 × 1600 screen at a scale of 2).
#include "runner/window_options.hpp"

namespace korvane::platform {

// A rectangle in the logical units that the window system places windows in.
struct LogicalRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  friend bool operator==(const LogicalRect&, const LogicalRect&) = default;
};

struct WindowPlacement {
  LogicalRect frame;       // position and size of the window's inner area
  LogicalSize minimum;     // the minimum size the window is given
  friend bool operator==(const WindowPlacement&, const WindowPlacement&) = default;
};

// `available` is the screen's available area (without panels and docks). With `centred` the
// window is centred in it, else it opens at the area's top-left corner.
WindowPlacement place_window(const LogicalRect& available, LogicalSize preferred, LogicalSize minimum, bool centred);

}  // namespace korvane::platform
