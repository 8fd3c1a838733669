#pragma once
// What the application may ask of its window. UI thread only, except `repaint()`, whose handle
// any thread may use.
#include "appearance/color_scheme.hpp"
#include "runner/repaint_scheduler.hpp"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace korvane::platform {

// Window edges for an interactive resize; combine two for a corner.
enum ResizeEdge : std::uint8_t {
  resize_left = 1,
  resize_top = 2,
  resize_right = 4,
  resize_bottom = 8,
};

class WindowServices {
 public:
  virtual void minimize() = 0;
  virtual void set_maximized(bool maximized) = 0;
  virtual bool maximized() const = 0;
  virtual bool focused() const = 0;
  // The window manager moves or resizes the window until the pointer button is released.
  virtual void start_system_move() = 0;
  virtual void start_system_resize(std::uint8_t edges) = 0;
  virtual void close() = 0;
  virtual std::string clipboard_text() const = 0;
  virtual void set_clipboard_text(std::string_view text) = 0;
  // Device pixels per logical point of the screen the window is on.
  virtual float screen_scale() const = 0;
  virtual ColorScheme color_scheme() const = 0;
  virtual std::shared_ptr<RepaintHandle> repaint() const = 0;

 protected:
  ~WindowServices() = default;
};

}  // namespace korvane::platform
