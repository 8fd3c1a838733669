/*
 * Reads and adjusts the current ImGui context through its internal header and keeps no state of
 * its own. The functions dereference GImGui or call into ImGui, so a context must be current
 * before they are used.
 */
#include "toolkit/imgui_bridge.hpp"

#include <imgui.h>
#include <imgui_internal.h>

#include <cfloat>
#include <cstring>

namespace korvane::orvex::imgui_bridge {

bool pointer_over_current_window() {
  const ImGuiContext& g = *GImGui;
  if (g.HoveredWindow == nullptr) return true;
  if (g.CurrentWindow == nullptr) return false;
  // Comparing root windows lets a child window, such as a scroll area, count as the window it lies
  // in.
  return g.HoveredWindow->RootWindow == g.CurrentWindow->RootWindow;
}

std::optional<Vec2> ime_caret_position() {
  const ImGuiContext& g = *GImGui;
  if (!g.IO.WantTextInput || g.PlatformImePos.x == FLT_MAX) return std::nullopt;
  return Vec2{g.PlatformImePos.x, g.PlatformImePos.y};
}

void wipe_text_edit_state(unsigned imgui_id) {
  ImGuiContext& g = *GImGui;
  ImGuiInputTextState& state = g.InputTextState;
  // The context has one text edit state, shared by its editors. Another ID means it no longer
  // belongs to this field, and an active field still needs its text.
  if (state.ID != imgui_id || g.ActiveId == imgui_id) return;
  if (!state.TextW.empty()) std::memset(state.TextW.Data, 0, std::size_t(state.TextW.size_in_bytes()));
  if (!state.TextA.empty()) std::memset(state.TextA.Data, 0, std::size_t(state.TextA.size_in_bytes()));
  if (!state.InitialTextA.empty()) std::memset(state.InitialTextA.Data, 0, std::size_t(state.InitialTextA.size_in_bytes()));
  std::memset(&state.Stb.undostate, 0, sizeof state.Stb.undostate);
  state.CurLenA = state.CurLenW = 0;
  state.ID = 0;
}

unsigned active_id() { return GImGui->ActiveId; }

void clear_active_id() { ImGui::ClearActiveID(); }

bool text_edit_active() {
  const ImGuiContext& g = *GImGui;
  // A wiped state has ID 0, which would otherwise match having no active item.
  return g.ActiveId != 0 && g.ActiveId == g.InputTextState.ID;
}

void stack_windows(const std::vector<std::string>& names_bottom_to_top) {
  for (const std::string& name : names_bottom_to_top) {
    // Each call raises a window above the ones before it; names without a window are skipped.
    if (ImGuiWindow* window = ImGui::FindWindowByName(name.c_str())) ImGui::BringWindowToDisplayFront(window);
  }
}

bool vertical_scrollbar_shown() {
  const ImGuiWindow* window = ImGui::GetCurrentWindowRead();
  return window != nullptr && window->ScrollbarY;
}

}  // namespace korvane::orvex::imgui_bridge
