/*
 * Keeps the menu state that must outlive a pass in context memory, under ids derived from the menu
 * or bar. A navigation record holds a menu's rows, width and pending focus, a bar record its
 * headings and keyboard target, and a menu state the open submenu with the last pass that showed
 * the menu. Updates load a copy, change it and insert it again, so a caller still holding an older
 * copy must not write it back.
 */
#include "menu/navigation_memory.hpp"

#include <algorithm>
#include <cmath>

namespace korvane::orvex::menu {
namespace {

Id menu_state_id(Id menu_id) { return menu_id.with("menu_state"); }

// Drops an open item that is stale for `pass`: this menu not shown in the previous or current
// pass, or the open item's own menu missing or not shown then.
MenuState validated(const Memory& memory, Id menu_id, std::uint64_t pass) {
  MenuState state = memory.get_or(menu_state_id(menu_id), MenuState{std::nullopt, pass});
  // Written as an addition to avoid unsigned underflow at pass 0. At pass 10, a menu last shown in
  // 9 keeps its item (10 < 10 is false), and one last shown in 8 loses it.
  if (state.last_pass_shown + 1 < pass) state.open_item.reset();
  if (state.open_item) {
    const auto item = memory.get<MenuState>(menu_state_id(*state.open_item));
    if (!item || item->last_pass_shown + 1 < pass) state.open_item.reset();
  }
  return state;
}

}  // namespace

Id navigation_id(Id menu_id) { return menu_id.with("orvex-menu-navigation"); }
Id bar_navigation_id(Id bar_id) { return bar_id.with("orvex-menu-bar-navigation"); }

std::optional<MenuNavigation> load_navigation(const Context& ctx, Id menu_id) {
  return ctx.memory().get<MenuNavigation>(navigation_id(menu_id));
}

void store_row_width(Context& ctx, Id navigation, std::uint64_t pass, float width) {
  Memory& memory = ctx.memory();
  auto record = memory.get<MenuNavigation>(navigation);
  // Ignores rows unless begin_menu_pass has stamped the record for this pass, so widths of
  // different passes do not mix.
  if (!record || record->pass != pass) return;
  record->width_this_pass = std::isnan(record->width_this_pass) ? width : std::fmax(record->width_this_pass, width);
  memory.insert(navigation, std::move(*record));
}

void store_row_entry(Context& ctx, Id navigation, std::uint64_t pass, Id row, bool enabled) {
  Memory& memory = ctx.memory();
  auto record = memory.get<MenuNavigation>(navigation);
  if (!record || record->pass != pass) return;
  auto it = std::find_if(record->rows.begin(), record->rows.end(), [row](const NavigationEntry& e) { return e.id == row; });
  // A row reported twice keeps its first place; the order of first drawing is the order the arrow
  // keys follow.
  if (it != record->rows.end()) {
    it->enabled = enabled;
  } else {
    record->rows.push_back({row, enabled});
  }
  memory.insert(navigation, std::move(*record));
}

void store_navigation(Context& ctx, Id menu_id) {
  Memory& memory = ctx.memory();
  const Id id = navigation_id(menu_id);
  MenuNavigation record = memory.get_or(id, MenuNavigation{});
  record.keyboard_mode = false;
  record.closed_by_keyboard = true;
  memory.insert(id, std::move(record));
}

void store_navigation_key(Context& ctx, Id navigation, std::uint8_t step) {
  Memory& memory = ctx.memory();
  MenuNavigation record = memory.get_or(navigation, MenuNavigation{});
  record.keyboard_mode = true;
  record.closed_by_keyboard = false;
  // Taken and reset by the menu's next begin_menu_pass; the record is created here if the menu has
  // none yet.
  record.pending_focus = step;
  memory.insert(navigation, std::move(record));
}

Id load_root_heading(const Context& ctx, Id menu_id) {
  // An empty id means show_popup has stored no heading for this menu.
  return ctx.memory().get_or(navigation_id(menu_id).with("root-heading"), Id());
}

std::optional<std::vector<NavigationEntry>> load_completed_path(const Context& ctx, Id bar_navigation) {
  return ctx.memory().get<std::vector<NavigationEntry>>(bar_navigation.with("complete"));
}

void update_bar_state(Context& ctx, Id bar_navigation, Id heading) {
  Memory& memory = ctx.memory();
  MenuBarNavigation record = memory.get_or(bar_navigation, MenuBarNavigation{});
  record.keyboard_target = heading;
  memory.insert(bar_navigation, std::move(record));
}

std::optional<Id> load_menu_state(Context& ctx, Id menu_id, std::uint64_t pass) {
  Memory& memory = ctx.memory();
  const MenuState state = validated(memory, menu_id, pass);
  // Loading also writes, so a stale item is dropped from memory for good.
  memory.insert(menu_state_id(menu_id), state);
  return state.open_item;
}

void store_menu_state(Context& ctx, Id menu_id, std::uint64_t pass, Id item) {
  Memory& memory = ctx.memory();
  MenuState state = validated(memory, menu_id, pass);
  state.open_item = item;
  memory.insert(menu_state_id(menu_id), state);
}

void write_menu_state(Context& ctx, Id menu_id, std::uint64_t pass) {
  Memory& memory = ctx.memory();
  MenuState state = validated(memory, menu_id, pass);
  state.open_item.reset();
  memory.insert(menu_state_id(menu_id), state);
}

std::optional<MenuState> touch_state(Context& ctx, Id menu_id, std::uint64_t pass) {
  Memory& memory = ctx.memory();
  const auto previous = memory.get<MenuState>(menu_state_id(menu_id));
  MenuState state = previous.value_or(MenuState{std::nullopt, pass});
  // The open item is kept even after a gap. This stamp makes the menu itself look current, so an
  // old submenu is then dropped by the age of its own state in validated.
  state.last_pass_shown = pass;
  memory.insert(menu_state_id(menu_id), state);
  return previous;
}

}  // namespace korvane::orvex::menu
