#pragma once
// The application side of the native runner: created once the window and its OpenGL context
// exist, then asked for one frame each time the window draws.
#include "accessibility/access_tree.hpp"
#include "input/platform_input.hpp"
#include "runner/window_services.hpp"

#include <array>
#include <functional>
#include <memory>

namespace korvane::platform {

struct Frame {
  explicit Frame(WindowServices& services) : window(services) {}

  WindowServices& window;
  PlatformInput input;           // everything that arrived since the previous frame
  double delta_seconds = 0;      // since the previous frame; positive
  float width = 0;               // logical points
  float height = 0;
  float screen_scale = 1;
  ColorScheme color_scheme = ColorScheme::dark;
  // Whether an assistive client listens; only then is `accessibility` worth filling.
  bool accessibility_active = false;
  AccessTree accessibility;
  // Set by the client after it rebuilt the ImGui font atlas, so that it is uploaded again.
  bool fonts_changed = false;
  // The colour the window is cleared to before ImGui's draw data (straight alpha, 0 to 1).
  std::array<float, 4> clear_color{0.055f, 0.059f, 0.078f, 1.0f};
};

class FrameClient {
 public:
  virtual ~FrameClient() = default;
  // Runs one frame: ImGui::NewFrame() through ImGui::Render() (the runner then draws
  // ImGui::GetDrawData() when it is valid). The ImGui context is current.
  virtual void frame(Frame& frame) = 0;
};

// Called once with the window's services when the window exists; the ImGui context is current,
// so the client may build its fonts here.
using ClientFactory = std::function<std::unique_ptr<FrameClient>(WindowServices& window)>;

}  // namespace korvane::platform
