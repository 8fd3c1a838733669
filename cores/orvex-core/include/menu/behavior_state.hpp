#pragma once
// Stepping among enabled rows or bar buttons, key consumption for menus, focus moves and the
// popup width of a menu.
#include <optional>
#include <vector>

#include "menu/navigation_memory.hpp"

namespace korvane::orvex {

namespace behavior_state {
inline constexpr std::uint8_t mode_first = 0, mode_last = 1, mode_step = 2;
inline Id menu_navigation_id(Id popup) { return menu::navigation_id(popup); }
inline Id menu_bar_navigation_id(Id bar) { return menu::bar_navigation_id(bar); }
// First or last enabled item, or the next/previous one after `current`, wrapping at the ends.
std::optional<Id> step_enabled_item(const std::vector<NavigationEntry>& items, Id current, std::uint8_t mode, bool backwards);
// Gives keyboard focus to the id (dropping any other pending move) and asks for a frame.
void request_focus(Context& ctx, Id id);
}  // namespace behavior_state

namespace menu {
inline constexpr float minimum_menu_width = 232.0f;
// Removes the key's presses made without Ctrl or Command; true when there was one.
bool consume_key(Context& ctx, Key key);
// The widest row of the menu's last pass, at least 232.
float menu_width(const Context& ctx, Id popup);
}  // namespace menu

}  // namespace korvane::orvex
