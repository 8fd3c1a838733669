#pragma once
// The menus' state in the context's temporary per-id memory: a menu's navigation record, the
// menu bar's record, and the toolkit's own open-submenu record per menu, with the accessors
// that read and change them one entry at a time.
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "toolkit/context.hpp"

namespace korvane::orvex {

struct NavigationEntry {
  Id id;
  bool enabled = true;
  friend bool operator==(const NavigationEntry&, const NavigationEntry&) = default;
};

// A menu's record under menu id + "orvex-menu-navigation".
struct MenuNavigation {
  std::vector<NavigationEntry> rows;  // registered in this pass, in registration order
  std::uint64_t pass = 0;             // the cumulative pass the record was begun in
  Id bar_id;
  float width_this_pass = 0.0f;
  float recorded_width = 0.0f;
  bool keyboard_mode = false;
  // Closed from the keyboard with focus back on its opener; keeps it from reopening this pass.
  bool closed_by_keyboard = false;
  std::uint8_t pending_focus = 2;  // 0 first row, 1 last row, 2 none
};

// A menu bar's record under bar id + "orvex-menu-bar-navigation".
struct MenuBarNavigation {
  std::vector<NavigationEntry> headings;
  Id hover_target;
  std::uint8_t switch_state = 2;
  std::uint64_t pass = 0;
  Id keyboard_target;
  Id focus_handover_heading;
  Id focus_handover_target;
  std::int32_t pointer_presence = 0;  // 1 once `pointer` holds a position
  Vec2 pointer;
  // Set for a pass in which the pointer moved and nothing else happened: only then does
  // hovering another heading switch menus, so a pointer resting on a heading never takes an
  // open menu back from the keyboard.
  bool hover_switch = false;
};

// The toolkit's record of which submenu is open below a menu, under menu id + "menu_state".
struct MenuState {
  std::optional<Id> open_item;
  std::uint64_t last_pass_shown = 0;
};

namespace menu {

Id navigation_id(Id menu_id);
Id bar_navigation_id(Id bar_id);

std::optional<MenuNavigation> load_navigation(const Context& ctx, Id menu_id);
// Raises the widest row of this pass (a stored NaN is replaced) when the record belongs to `pass`.
void store_row_width(Context& ctx, Id navigation, std::uint64_t pass, float width);
// Sets the row's enabled flag, appending a new row, when the record belongs to `pass`.
void store_row_entry(Context& ctx, Id navigation, std::uint64_t pass, Id row, bool enabled);
// Focus went back to the opener: keyboard mode off, closed by keyboard on.
void store_navigation(Context& ctx, Id menu_id);
// A keyboard step handed to the menu it opens: keyboard mode on, pending focus := step.
void store_navigation_key(Context& ctx, Id navigation, std::uint8_t step);
Id load_root_heading(const Context& ctx, Id menu_id);
std::optional<std::vector<NavigationEntry>> load_completed_path(const Context& ctx, Id bar_navigation);
void update_bar_state(Context& ctx, Id bar_navigation, Id heading);

// The open submenu below the menu after validation for `pass` (the record is written back).
std::optional<Id> load_menu_state(Context& ctx, Id menu_id, std::uint64_t pass);
void store_menu_state(Context& ctx, Id menu_id, std::uint64_t pass, Id item);
void write_menu_state(Context& ctx, Id menu_id, std::uint64_t pass);
// Marks the menu as shown in `pass`; returns the record as it was.
std::optional<MenuState> touch_state(Context& ctx, Id menu_id, std::uint64_t pass);

}  // namespace menu
}  // namespace korvane::orvex
