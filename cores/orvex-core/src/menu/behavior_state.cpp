/*
 * Picks the next enabled entry for keyboard focus in menus and bars, and holds the small helpers
 * for requesting focus, consuming keys and reading a menu's width.
 */
#include "menu/behavior_state.hpp"

#include <algorithm>
#include <cmath>

namespace korvane::orvex {

namespace behavior_state {

std::optional<Id> step_enabled_item(const std::vector<NavigationEntry>& items, Id current, std::uint8_t mode, bool backwards) {
  std::vector<Id> enabled;
  for (const NavigationEntry& entry : items) {
    if (entry.enabled) enabled.push_back(entry.id);
  }
  if (enabled.empty()) return std::nullopt;
  if (mode == mode_first) return enabled.front();
  if (mode == mode_last) return enabled.back();
  const auto it = std::find(enabled.begin(), enabled.end(), current);
  // A current entry that is missing or disabled starts the walk at an end.
  if (current.is_none() || it == enabled.end()) return backwards ? enabled.back() : enabled.front();
  const auto index = std::size_t(it - enabled.begin());
  const std::size_t n = enabled.size();
  // Adding n first keeps the unsigned index from wrapping below zero: with 3 entries, going back
  // from 0 gives (0 + 3 - 1) % 3 = 2.
  return enabled[backwards ? (index + n - 1) % n : (index + 1) % n];
}

void request_focus(Context& ctx, Id id) {
  ctx.request_focus(id);
  ctx.request_repaint();
}

}  // namespace behavior_state

namespace menu {

bool consume_key(Context& ctx, Key key) { return ctx.input().consume_key(key, ModifierRule::no_ctrl_or_command); }

float menu_width(const Context& ctx, Id popup) {
  const auto record = load_navigation(ctx, popup);
  if (!record || std::isnan(record->width_this_pass)) return minimum_menu_width;
  return std::max(record->width_this_pass, minimum_menu_width);
}

}  // namespace menu

}  // namespace korvane::orvex
