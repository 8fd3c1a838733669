#pragma once
// The menu button routine: a bar button with its popup, or, inside a menu, a submenu row with
// its popup beside it; the popups are themed, measured before they are shown and hooked into
// the keyboard navigation. Also the menu bar that holds the buttons.
#include <functional>
#include <optional>
#include <string_view>

#include "menu/behavior_keyboard.hpp"

namespace korvane::orvex::menu {

struct MenuButtonResult {
  Response button;
  std::optional<Response> popup;
};

inline constexpr const char* bar_tag = "orvex-menu-bar";

void popup_style(const Theme& theme, Style& style);
void bar_style(const Theme& theme, Style& style);
Shadow popup_shadow(bool dark);

// A bar button (or a submenu row inside a menu) whose popup runs `content`.
MenuButtonResult menu_button(Ui& ui, std::string_view label, const std::function<void(Ui&)>& content);
// A row of menu buttons; Left and Right walk it while a button has focus.
Response menu_bar(Ui& ui, std::string_view id_salt, const std::function<void(Ui&)>& content);

}  // namespace korvane::orvex::menu
