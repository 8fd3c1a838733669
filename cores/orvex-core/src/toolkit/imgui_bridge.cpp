#include "toolkit/imgui_bridge.hpp"

#include <imgui.h>
#include <imgui_internal.h>

#include <cfloat>

namespace korvane::orvex::imgui_bridge {

bool pointer_over_current_window() {
  const ImGuiContext& g = *GImGui;
  if (g.HoveredWindow == nullptr) return true;
  if (g.CurrentWindow == nullptr) return false;
  return g.HoveredWindow->RootWindow == g.CurrentWindow->RootWindow;
}

std::optional<Vec2> ime_caret_position() {
  const ImGuiContext& g = *GImGui;
  if (!g.IO.WantTextInput || g.PlatformImePos.x == FLT_MAX) return std::nullopt;
  return Vec2{g.PlatformImePos.x, g.PlatformImePos.y};
}

}  // namespace korvane::orvex::imgui_bridge
