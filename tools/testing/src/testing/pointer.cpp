#include "testing/pointer.hpp"

#include <string>

#include "testing/process.hpp"

namespace korvane::testing {

void move_pointer(int x, int y) {
  // --shell prints X=.., Y=.., SCREEN=.., WINDOW=.., one a line.
  const std::string where = run_process({"xdotool", "getmouselocation", "--shell"}).output;
  if (where.starts_with("X=" + std::to_string(x) + "\nY=" + std::to_string(y) + "\n")) return;
  run_process({"xdotool", "mousemove", "--sync", std::to_string(x), std::to_string(y)});
}

}  // namespace korvane::testing
