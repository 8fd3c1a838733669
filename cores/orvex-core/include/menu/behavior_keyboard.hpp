#pragma once
// The keyboard inside an open menu and on menu buttons: the per-pass record of a menu's rows,
// first/last/next/previous enabled row, Escape back to the opener, Left and Right along the bar.
#include <optional>

#include "menu/behavior_state.hpp"
#include "menu/item.hpp"

namespace korvane::orvex::menu {

// Starts the menu's record for this pass; returns the focus request it carried (0 first row,
// 1 last row, 2 none).
std::uint8_t begin_menu_pass(Context& ctx, const MenuContext& menu);
// After the rows: aligns the popup width (a discarded sizing pass, else a repaint) and, outside
// the sizing pass, runs the keyboard step.
void end_menu_pass(Context& ctx, const MenuContext& menu, std::uint8_t carried_focus, bool sizing_pass);
// Down (0, first row) or Up (1, last row) on a focused bar button; Right (0) on a submenu row.
std::optional<std::uint8_t> navigate_vertical(Context& ctx, const Response& button, bool in_menu);
// Marks the menu as opened from the keyboard with a pending focus.
void bar_button_state(Context& ctx, Id popup, std::uint8_t pending_focus);
// Closes one level and focuses the opener.
void restore_focus(Context& ctx, const MenuContext& menu);
// From inside a menu to the previous or next enabled menu of the bar.
void bar_keyboard(Context& ctx, const MenuContext& menu, bool backwards);

}  // namespace korvane::orvex::menu
