#pragma once
// Whether Qt can open a window at all. Qt ends the process when its platform plugin finds no
// display, so the runner asks first and reports the reason as an ordinary error.
#include "common/result.hpp"

namespace korvane::platform {

// Errors: "no display: the DISPLAY environment variable is not set",
// "no display: cannot connect to the X display \"…\"", "no display: libxcb is not available".
Result<void> check_display();

}  // namespace korvane::platform
