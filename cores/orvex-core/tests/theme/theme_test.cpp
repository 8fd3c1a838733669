/*
 * Follows a theme from its default values through installation in a context to the theme that a Ui
 * sees. Installing writes the theme into the context's style, and lookups compare the two again,
 * because other code may replace or edit the style afterwards. The tests therefore install, alter
 * the style and look the theme up once more. Frame-bound installation and scoped tags run inside a
 * headless frame, with results copied out for checking after it.
 */
#include "theme/theme.hpp"

#include <gtest/gtest.h>

#include "../toolkit/headless.hpp"
#include "theme/color_mix.hpp"

namespace korvane::orvex {
namespace {

using testing::Headless;

TEST(Theme, DefaultTables) {
  const Theme d = Theme::dark_theme();
  const Theme l = Theme::light_theme();
  EXPECT_EQ(d.background, Color::from_hex(0x0E0F14));
  EXPECT_EQ(d.accent, Color::from_hex(0x4F5DF0));
  EXPECT_EQ(d.warning, Color::from_hex(0xFBBF24));
  EXPECT_EQ(l.background, Color::from_hex(0xF8F9FC));
  EXPECT_EQ(l.danger, Color::from_hex(0xC41A38));
  EXPECT_EQ(l.success, Color::from_hex(0x0A7248));
  EXPECT_TRUE(d.dark);
  EXPECT_FALSE(l.dark);
  EXPECT_TRUE(d.comfortable_density && l.comfortable_density);
  EXPECT_FALSE(d.reduced_motion || l.reduced_motion);
}

TEST(Theme, DerivedFromStockDarkStyle) {
  Headless h;
  Theme seen;
  // Nothing has been installed, so the theme has to be derived from the style of the context.
  h.frame([&](Ui& ui) { seen = theme::for_ui(ui); });
  EXPECT_EQ(seen.success, Color::from_hex(0x34D399));
  EXPECT_TRUE(seen.dark);
  EXPECT_FALSE(seen.reduced_motion);
  EXPECT_FALSE(seen.comfortable_density);  // the stock interaction height is below 28
}

TEST(Theme, InstallTwiceRebuildsStyleOnce) {
  Headless h;
  const Theme theme = Theme::dark_theme();
  theme::install(theme, h.ctx);
  // Holding the pointer keeps the first style alive, so a rebuilt style could not reuse its
  // address and pass the comparison below.
  const SharedStyle first = h.ctx.style();
  theme::install(theme, h.ctx);
  EXPECT_EQ(h.ctx.style().get(), first.get());
  EXPECT_EQ(theme::for_context(h.ctx), theme);
  EXPECT_EQ(first->spacing.item_spacing, (Vec2{8.0f, 8.0f}));
  EXPECT_EQ(first->spacing.interact_size.y, 28.0f);
}

TEST(Theme, ReplacedStyleIsThemedAgain) {
  Headless h;
  const Theme theme = Theme::dark_theme();
  theme::install(theme, h.ctx);
  // The theme itself is unchanged, so comparing themes alone would skip this install and leave the
  // stock style in place.
  h.ctx.set_style(std::make_shared<Style>(Style::stock_dark()));
  const SharedStyle replaced = h.ctx.style();
  theme::install(theme, h.ctx);
  EXPECT_NE(h.ctx.style().get(), replaced.get());
  EXPECT_EQ(h.ctx.style()->visuals.panel_fill, theme.background);
}

TEST(Theme, LightThemeSwitchesPreference) {
  Headless h;
  // Starts from the opposite preference, so the install has to change it.
  h.ctx.set_theme_preference(ThemePreference::dark);
  theme::install(Theme::light_theme(), h.ctx);
  EXPECT_EQ(h.ctx.theme_preference(), ThemePreference::light);
  EXPECT_FALSE(h.ctx.style()->visuals.dark_mode);
  EXPECT_EQ(theme::for_context(h.ctx), Theme::light_theme());
}

TEST(Theme, SelectionFillChangeIsReconciled) {
  Headless h;
  const Theme theme = Theme::dark_theme();
  theme::install(theme, h.ctx);
  // The style is shared, so the edit goes into a copy that is then set as a whole.
  auto changed = std::make_shared<Style>(*h.ctx.style());
  changed->visuals.selection.bg_fill = Color::from_hex(0x00FF00);
  h.ctx.set_style(changed);
  const Theme seen = theme::for_context(h.ctx);
  EXPECT_EQ(seen.accent, Color::from_hex(0x00FF00));
  // mix(surface, accent, 0.14): 0x15171E toward 0x00FF00
  EXPECT_EQ(seen.accent_subtle, Color::from_rgb(18, 55, 26));
  // Only the accent and its subtle mix follow the edited selection fill; the other fields must
  // still equal the installed theme.
  Theme expected = theme;
  expected.accent = seen.accent;
  expected.accent_subtle = seen.accent_subtle;
  EXPECT_EQ(seen, expected);
}

// Unlike an edited selection fill, a flipped dark flag discards the installed theme: the result
// equals one derived from the style alone.
TEST(Theme, DarkModeFlipDerivesAnew) {
  Headless h;
  theme::install(Theme::dark_theme(), h.ctx);
  auto flipped = std::make_shared<Style>(*h.ctx.style());
  flipped->visuals.dark_mode = false;
  h.ctx.set_style(flipped);
  EXPECT_EQ(theme::for_context(h.ctx), Theme::from_style(*flipped));
}

TEST(Theme, ReducedMotion) {
  Style style = Style::stock_dark();
  Theme theme = Theme::dark_theme();
  theme.reduced_motion = true;
  theme.apply_to_style(style);
  // Reduced motion is carried by the style as zero durations, which is how it can be read back
  // from a style.
  EXPECT_EQ(style.animation_time, 0.0f);
  EXPECT_EQ(style.scroll_animation.max_duration, 0.0f);
  EXPECT_TRUE(Theme::from_style(style).reduced_motion);
  // Applied to the same style on purpose: a theme with motion must restore the animation time of
  // 0.14 that the previous one set to zero.
  Theme compact = Theme::light_theme();
  compact.comfortable_density = false;
  compact.apply_to_style(style);
  EXPECT_EQ(style.spacing.item_spacing, (Vec2{6.0f, 4.0f}));
  EXPECT_EQ(style.spacing.interact_size.y, 24.0f);
  EXPECT_EQ(style.animation_time, 0.14f);
}

TEST(Theme, ScopedTagAppliesInsideOnlyAndInnerWins) {
  Headless h;
  Theme outer_theme = Theme::light_theme();
  Theme inner_theme = Theme::light_theme();
  inner_theme.accent = Color::from_hex(0x123456);
  Theme outside, in_popup, in_inner;
  h.frame([&](Ui& root) {
    theme::install_for_frame(Theme::dark_theme(), root);
    UiBuilder popup;
    // The tag goes on the builder before the child is created from it, and descendants of that
    // child inherit it unless they carry a tag of their own.
    theme::tag_scoped_theme(popup, ScopedTheme{root.shared_style(), outer_theme});
    Ui popup_ui = root.new_child(popup);
    in_popup = theme::for_ui(popup_ui);
    UiBuilder nested;
    theme::tag_scoped_theme(nested, ScopedTheme{root.shared_style(), inner_theme});
    Ui inner = popup_ui.new_child(nested);
    in_inner = theme::for_ui(inner);
    // Looked up last, after both tagged children exist, to show that their themes do not leak to
    // the parent.
    outside = theme::for_ui(root);
  });
  EXPECT_EQ(outside, Theme::dark_theme());
  EXPECT_EQ(in_popup, outer_theme);
  EXPECT_EQ(in_inner, inner_theme);
}

TEST(Theme, InstallForFrameDrawsWithTheNewStyleAtOnce) {
  Headless h;
  Style seen;
  Theme after;
  h.frame([&](Ui& root) {
    theme::install_for_frame(Theme::light_theme(), root);
    // Read in the same frame as the install: the running Ui must already carry the new style,
    // without waiting for the next frame.
    seen = root.style();
    after = theme::for_ui(root);
  });
  EXPECT_EQ(seen.visuals.panel_fill, Theme::light_theme().background);
  EXPECT_EQ(seen.spacing.item_spacing, (Vec2{8.0f, 8.0f}));
  EXPECT_EQ(after, Theme::light_theme());
}

}  // namespace
}  // namespace korvane::orvex
