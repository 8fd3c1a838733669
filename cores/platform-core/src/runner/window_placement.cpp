/*
 * Fits a window's minimum and preferred sizes into the available area, then positions it there.
 */
#include "runner/window_placement.hpp"

#include <algorithm>

namespace korvane::platform {

WindowPlacement place_window(const LogicalRect& available, LogicalSize preferred, LogicalSize minimum, bool centred) {
  // At least 1, so the lower bound of each clamp below never exceeds its upper one.
  const int room_w = std::max(available.width, 1);
  const int room_h = std::max(available.height, 1);
  WindowPlacement placement;
  placement.minimum = {std::clamp(minimum.width, 0, room_w), std::clamp(minimum.height, 0, room_h)};
  const int width = std::clamp(preferred.width, std::max(placement.minimum.width, 1), room_w);
  const int height = std::clamp(preferred.height, std::max(placement.minimum.height, 1), room_h);
  // A width of 800 in 1920 available from x = 0 starts at 560.
  const int x = centred ? available.x + (room_w - width) / 2 : available.x;
  const int y = centred ? available.y + (room_h - height) / 2 : available.y;
  placement.frame = {x, y, width, height};
  return placement;
}

}  // namespace korvane::platform
