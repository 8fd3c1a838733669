#pragma once
// What the application may ask of its window beyond the toolkit's frame output. UI thread only,
// except `repaint()`, whose handle any thread may use.
#include "appearance/color_scheme.hpp"
#include "runner/repaint_scheduler.hpp"

#include <memory>

namespace korvane::platform {

class WindowServices {
 public:
  virtual bool maximized() const = 0;
  virtual bool focused() const = 0;
  // Device pixels per logical point of the screen the window is on.
  virtual float screen_scale() const = 0;
  virtual ColorScheme color_scheme() const = 0;
  virtual std::shared_ptr<RepaintHandle> repaint() const = 0;
  // After the application rebuilt ImGui's font atlas (for a new screen scale): upload it again
  // before the next frame is drawn.
  virtual void reload_fonts() = 0;

 protected:
  ~WindowServices() = default;
};

}  // namespace korvane::platform
