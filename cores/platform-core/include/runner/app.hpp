#pragma once
// The application side of the native runner: created once the window, its OpenGL context and
// the toolkit context exist, then asked to draw each frame.
#include "runner/window_services.hpp"
#include "toolkit/context.hpp"
#include "toolkit/ui.hpp"

#include <functional>
#include <memory>

namespace korvane::platform {

class App {
 public:
  // Destroyed before the renderer and Qt: stop and join the application's threads here.
  virtual ~App() = default;
  // One pass of a frame; the toolkit may run a second pass when the first is discarded.
  virtual void update(orvex::Ui& ui) = 0;
};

// Called once on the UI thread when the window and its OpenGL context exist, before the
// renderer is set up; the toolkit's ImGui context is current, so fonts may be built (or a
// baking atlas installed) here.
using AppFactory = std::function<std::unique_ptr<App>(orvex::Context& context, WindowServices& window)>;

}  // namespace korvane::platform
