#pragma once
// The few reads of ImGui's internal state that its public API does not offer. Every use of
// imgui_internal.h lives in imgui_bridge.cpp.
#include <optional>
#include <string>
#include <vector>

#include "toolkit/geometry.hpp"

namespace korvane::orvex::imgui_bridge {

// Whether the pointer is over the window being built (or over no window at all, as in the
// first frame before any window exists).
bool pointer_over_current_window();

// Where the active text editor wants the input method's caret, when one is active.
std::optional<Vec2> ime_caret_position();

// Overwrites the text editor's inner buffers (text, undo history) with zeros unless the editor
// with this ImGui id is active; used when a secret field loses focus.
void wipe_text_edit_state(unsigned imgui_id);

// The ImGui id of the active item (the text editor being edited), 0 for none; and dropping it.
unsigned active_id();
void clear_active_id();
// Whether the active item is a text editor.
bool text_edit_active();

// Whether the window being built shows its vertical scroll bar in this frame (ImGui decides
// that in Begin, from the content size it measured before).
bool vertical_scrollbar_shown();

// Puts the windows with these ImGui names on top of each other in the given order (last on top).
void stack_windows(const std::vector<std::string>& names_bottom_to_top);

}  // namespace korvane::orvex::imgui_bridge
