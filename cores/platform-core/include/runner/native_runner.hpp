#pragma once
// Runs the program's window: sets up OpenGL 3.3 core, the Qt application and the window, calls
// the factory once the window exists, and returns when the window has closed. Teardown runs
// in the order the application's threads need: the client (which stops and joins its threads),
// then the renderer, then Qt.
#include "common/result.hpp"
#include "runner/app.hpp"
#include "runner/window_options.hpp"

namespace korvane::platform {

// Before the Qt application exists: the default surface format (OpenGL 3.3 core) and the
// accessibility factory. The runner calls it; tests that build their own QApplication call it
// first too.
void prepare_qt_platform();

// Errors: those of check_display(), "OpenGL 3.3 is not available", "the OpenGL renderer could
// not be set up".
Result<void> run_native_window(const WindowOptions& options, AppFactory factory);

}  // namespace korvane::platform
