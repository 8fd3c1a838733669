#pragma once
// Menu rows: an optional icon or check mark, the label and a right-aligned shortcut, with a
// short highlight fade, a focus ring, danger and emphasized colours and a muted disabled form.
// Each row reports the width it needs and registers itself with its menu for the keyboard.
#include <optional>
#include <string>

#include "menu/shortcut.hpp"
#include "theme/theme.hpp"

namespace korvane::orvex {

struct MenuItem {
  std::string label{};
  std::optional<KeyboardShortcut> shortcut{};
  bool enabled = true;
  bool checked = false;
  bool danger = false;
  bool emphasized = false;
  std::uint8_t icon = 230;
};

// What a menu's content knows about itself; a tag on the popup's region.
struct MenuContext {
  Id opener;  // the button or row that opened the menu
  Id menu;    // the menu's popup id
  Id parent;  // the enclosing menu, none for a menu opened from the bar
  Id bar;     // the menu bar, none outside one
  Id root;    // the popup of the bar button at the root of the chain
  Id root_button;
};

namespace menu {
inline constexpr float row_height = 28.0f;
inline constexpr const char* context_tag = "orvex-menu";
// The menu the region lies in, none outside menu popups.
std::optional<MenuContext> enclosing_menu(const Ui& ui);
// label + shortcut + 64, at least 200 (a NaN gives 200).
float row_desired_width(float label_width, float shortcut_width);
Color row_content_color(const Theme& theme, bool region_enabled, bool danger, bool emphasized);
Color row_shortcut_color(const Theme& theme, bool region_enabled);
Color row_highlight(const Theme& theme, bool emphasized, float amount);
// Adds the row to the enclosing menu's record of this pass (no effect outside a menu).
void register_row(Ui& ui, const Response& row);
void note_row_width(Ui& ui, float width);
Response item_row(MenuItem item, Ui& ui);
Response item(Ui& ui, bool enabled, MenuItem item);
Response item_shim(MenuItem item, Ui& ui);
}  // namespace menu

}  // namespace korvane::orvex
