/*
 * Supplies the application's theme for a given brightness and decides which brightness applies.
 * The two functions are independent: the result of palette_is_dark is the kind of flag that
 * app_theme takes.
 */
#include "ui/shell/palette.hpp"

namespace korvane::ui::shell {

using orvex::Color;

orvex::Theme app_theme(bool dark) {
  // Starting from the library's theme keeps its values for whatever is not set below. Both
  // branches set the same fourteen colours; one added to a single branch would leave the library's
  // colour in the other.
  orvex::Theme t = dark ? orvex::Theme::dark_theme() : orvex::Theme::light_theme();
  if (dark) {
    t.background = Color::from_hex(0x0D1015);
    t.surface = Color::from_hex(0x13171E);
    t.surface_raised = Color::from_hex(0x1A1F29);
    t.text = Color::from_hex(0xEEF2F8);
    t.text_muted = Color::from_hex(0x8E98AA);
    t.border = Color::from_hex(0x2A313F);
    t.accent = Color::from_hex(0x0EA5E9);
    t.accent_strong = Color::from_hex(0x38BDF8);
    t.on_accent = Color::from_hex(0xFFFFFF);
    t.accent_subtle = Color::from_hex(0x142C3A);
    t.surface_hover = Color::from_hex(0x202733);
    t.danger = Color::from_hex(0xF87171);
    t.success = Color::from_hex(0x34D399);
    t.warning = Color::from_hex(0xF5B342);
  } else {
    t.background = Color::from_hex(0xF4F6F9);
    t.surface = Color::from_hex(0xECF0F5);
    // Raised surfaces are the lightest of the three backgrounds in both palettes, but here the
    // plain surface is darker than the window background, while in the dark palette it is lighter.
    t.surface_raised = Color::from_hex(0xFFFFFF);
    t.text = Color::from_hex(0x111722);
    t.text_muted = Color::from_hex(0x5E697C);
    t.border = Color::from_hex(0xD6DDE7);
    t.accent = Color::from_hex(0x0284C7);
    t.accent_strong = Color::from_hex(0x0369A1);
    t.on_accent = Color::from_hex(0xFFFFFF);
    t.accent_subtle = Color::from_hex(0xE0F2FE);
    t.surface_hover = Color::from_hex(0xE4EAF2);
    t.danger = Color::from_hex(0xD02638);
    t.success = Color::from_hex(0x108A5E);
    t.warning = Color::from_hex(0xC2730C);
  }
  t.comfortable_density = true;
  return t;
}

bool palette_is_dark(services::settings::AppTheme preference, std::optional<bool> system_dark) {
  switch (preference) {
    case services::settings::AppTheme::Dark:
      return true;
    case services::settings::AppTheme::Light:
      return false;
    default:
      // An unknown system mode counts as dark: no value gives true, a reported false gives light.
      return system_dark.value_or(true);
  }
}

}  // namespace korvane::ui::shell
