#pragma once
// The few reads of ImGui's internal state that its public API does not offer. Every use of
// imgui_internal.h lives in imgui_bridge.cpp.
#include <optional>

#include "toolkit/geometry.hpp"

namespace korvane::orvex::imgui_bridge {

// Whether the pointer is over the window being built (or over no window at all, as in the
// first frame before any window exists).
bool pointer_over_current_window();

// Where the active text editor wants the input method's caret, when one is active.
std::optional<Vec2> ime_caret_position();

}  // namespace korvane::orvex::imgui_bridge
