/*
 * Covers colour mixing, the NaN-tolerant min, max and clamp helpers, and the functions that turn a
 * theme into button, card and tone colours. The mixing functions are first pinned to literal
 * colours. The theme tests then use those same functions to state their expectations, so a mistake
 * in a mix shows in the literal tables, while a wrong weight or source colour shows in the theme
 * tests.
 */
#include "theme/color_mix.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "theme/tone_colors.hpp"
#include "toolkit/nan_math.hpp"

namespace korvane::orvex {
namespace {

Color rgb(std::uint32_t hex) { return Color::from_hex(hex); }

TEST(ColorLerp, TableOfMixes) {
  struct Case {
    Color a, b;
    float t;
    Color expected;
  };
  // The factor is clamped to 0..1, so −1 gives a and 2 gives b. Halves round up: in the last row
  // green is 15 + 0.25 × (93 − 15) = 34.5, which becomes 35 (0x23), while red at 30.25 becomes 30
  // (0x1E).
  const Case cases[] = {
      {rgb(0x000000), rgb(0xFFFFFF), 0.5f, rgb(0x808080)},  // 127.5 rounds up
      {rgb(0x102030), rgb(0xF0E0D0), -1.0f, rgb(0x102030)},
      {rgb(0x102030), rgb(0xF0E0D0), 2.0f, rgb(0xF0E0D0)},
      {rgb(0x102030), rgb(0xF0E0D0), NAN, rgb(0x102030)},  // a NaN factor yields a
      {Color::transparent(), Color::transparent(), 0.3f, Color::transparent()},
      {rgb(0x0E0F14), rgb(0x4F5DF0), 0.25f, rgb(0x1E234B)},
  };
  for (const Case& c : cases) EXPECT_EQ(color::lerp(c.a, c.b, c.t).to_hex(), c.expected.to_hex()) << c.t;
}

TEST(ColorLerp, TranslucentResultIsPremultipliedInLinearLight) {
  // Transparent has zero in its colour channels too, so the midpoint is grey 128 at alpha 128 and
  // not white at half alpha.
  const Color half = color::lerp(Color::transparent(), Color::white(), 0.5f);
  EXPECT_EQ(half.a(), 128);
  EXPECT_EQ(half, Color::from_rgba_unmultiplied(128, 128, 128, 128));
  EXPECT_GT(half.r(), 128 / 2);  // linear-light premultiplication keeps more than the naive half
}

// Passing true darkens and false lightens. Darkening 0x4F5DF0 by 0.10 scales its channels by 0.9:
// 79 → 71, 93 → 84, 240 → 216, which is 0x4754D8. Transparent stays transparent at a nonzero
// factor, and a NaN factor leaves the colour as it is.
TEST(ColorMix, TowardWhiteOrBlack) {
  EXPECT_EQ(color::mix_toward_white_or_black(Color::transparent(), true, 0.5f), Color::transparent());
  EXPECT_EQ(color::mix_toward_white_or_black(rgb(0x4F5DF0), true, 0.0f), rgb(0x4F5DF0));
  EXPECT_EQ(color::mix_toward_white_or_black(rgb(0x4F5DF0), true, 0.10f), rgb(0x4754D8));
  EXPECT_EQ(color::mix_toward_white_or_black(rgb(0x000000), false, 0.5f), rgb(0x808080));
  EXPECT_EQ(color::mix_toward_white_or_black(rgb(0x808080), false, NAN), rgb(0x808080));
}

// Comparisons with NaN are false, so a plain min or max would return one side or the other
// depending on argument order. Here a NaN operand loses in either position: a NaN value clamps to
// the lower bound, and a NaN bound is ignored.
TEST(NanMath, NanYieldsTheOtherSide) {
  EXPECT_EQ(nan_min(NAN, 3.0f), 3.0f);
  EXPECT_EQ(nan_max(2.0f, NAN), 2.0f);
  EXPECT_EQ(nan_clamp(NAN, 0.0f, 1.0f), 0.0f);
  EXPECT_EQ(nan_clamp(5.0f, NAN, 1.0f), 1.0f);
  EXPECT_EQ(nan_clamp(-5.0f, 0.0f, NAN), 0.0f);
}

TEST(ToneColors, DarkThemeTable) {
  const Theme t = Theme::dark_theme();
  struct Case {
    ButtonVariant variant;
    bool selected;
    Color fill, hover, content;
  };
  // A selected Secondary or Ghost button has the same fill at rest and under the pointer, so
  // hovering does not change it.
  const Case cases[] = {
      {ButtonVariant::Primary, false, t.accent, color::mix_toward_white_or_black(t.accent, true, 0.10f), t.on_accent},
      {ButtonVariant::Secondary, false, color::lerp(t.surface_raised, t.surface_hover, 0.72f),
       color::lerp(t.surface_hover, t.text, 0.06f), t.text},
      {ButtonVariant::Secondary, true, t.accent_subtle, t.accent_subtle, t.accent_strong},
      {ButtonVariant::Ghost, false, Color::transparent(), t.surface_hover, t.text},
      {ButtonVariant::Ghost, true, t.accent_subtle, t.accent_subtle, t.accent_strong},
      {ButtonVariant::DangerSoft, false, color::lerp(t.surface_raised, t.danger, 0.14f),
       color::lerp(t.surface_raised, t.danger, 0.22f), t.danger},
  };
  for (const Case& c : cases) {
    const ToneColors colors = theme::tone_colors(t, c.variant, c.selected);
    EXPECT_FALSE(colors.border.has_value());
    EXPECT_EQ(colors.fill, c.fill) << int(c.variant);
    EXPECT_EQ(colors.hover_fill, c.hover) << int(c.variant);
    EXPECT_EQ(colors.content, c.content) << int(c.variant);
  }
  // Danger stands apart from the table because its hover colour is derived from the fill that was
  // returned, not directly from a theme colour.
  const ToneColors danger = theme::tone_colors(t, ButtonVariant::Danger, false);
  EXPECT_EQ(danger.fill, color::lerp(t.danger, rgb(0xCE183A), 0.8f));
  EXPECT_EQ(danger.hover_fill, color::mix_toward_white_or_black(danger.fill, true, 0.08f));
  EXPECT_EQ(danger.content, Color::white());
  // The literal catches a change of the theme's danger colour, which the lerp expectation above
  // would silently follow.
  EXPECT_EQ(danger.fill, rgb(0xD72A49));
}

// Selecting a Primary button leaves its fill alone, and a selected Danger button keeps the plain
// danger colour. The light theme also has its own weights: Primary darkens by 0.08 on hover
// instead of 0.10, and DangerSoft reaches on hover only the 0.14 that the dark theme uses at rest.
TEST(ToneColors, LightThemeAndSelectionOnlyForSecondaryAndGhost) {
  const Theme t = Theme::light_theme();
  EXPECT_EQ(theme::tone_colors(t, ButtonVariant::Primary, true).fill, theme::tone_colors(t, ButtonVariant::Primary, false).fill);
  EXPECT_EQ(theme::tone_colors(t, ButtonVariant::Primary, false).hover_fill, color::mix_toward_white_or_black(t.accent, true, 0.08f));
  EXPECT_EQ(theme::tone_colors(t, ButtonVariant::Secondary, false).fill, color::lerp(t.surface, t.surface_hover, 0.35f));
  EXPECT_EQ(theme::tone_colors(t, ButtonVariant::Secondary, false).hover_fill, t.surface_hover);
  EXPECT_EQ(theme::tone_colors(t, ButtonVariant::Danger, true).fill, t.danger);
  EXPECT_EQ(theme::tone_colors(t, ButtonVariant::DangerSoft, false).hover_fill, color::lerp(t.surface_raised, t.danger, 0.14f));
}

// The last argument is the hover amount, from 0 at rest to 1 for full hover; the flag before it is
// selection. A plain card at rest has an invisible edge, and hovering mixes the border toward the
// accent.
TEST(CardSurfaceColors, Table) {
  const Theme t = Theme::dark_theme();
  auto [fill0, edge0] = theme::card_surface_colors(t, false, false, false, 0.0f);
  EXPECT_EQ(fill0, t.surface);
  EXPECT_EQ(edge0, Color::transparent());
  auto [fill1, edge1] = theme::card_surface_colors(t, false, false, false, 1.0f);
  EXPECT_EQ(fill1, color::lerp(t.surface, t.surface_raised, 0.65f));
  EXPECT_EQ(edge1, color::lerp(t.border, t.accent, 0.45f));
  auto [fill_b, edge_b] = theme::card_surface_colors(t, true, true, false, 0.0f);
  EXPECT_EQ(fill_b, t.surface_raised);
  EXPECT_EQ(edge_b, color::lerp(t.surface_raised, t.border, 0.42f));
  auto [fill_s, edge_s] = theme::card_surface_colors(t, false, false, true, 1.0f);  // selected wins over hover
  EXPECT_EQ(fill_s, color::lerp(t.surface, t.accent_subtle, 0.65f));
  EXPECT_EQ(edge_s, color::lerp(t.border, t.accent, 0.78f));
  // Selection already tints the light card at hover 0, with weight 0.52. The edge is bound only
  // because a structured binding must name both parts.
  auto [fill_l, edge_l] = theme::card_surface_colors(Theme::light_theme(), false, true, true, 0.0f);
  EXPECT_EQ(fill_l, color::lerp(Theme::light_theme().surface, Theme::light_theme().accent_subtle, 0.52f));
  (void)edge_l;
}

TEST(ToneColor, PerTone) {
  const Theme t = Theme::light_theme();
  // Two tones do not use the colour of their own name: neutral takes the muted text colour and
  // accent the strong accent.
  EXPECT_EQ(theme::tone_color(t, Tone::neutral), t.text_muted);
  EXPECT_EQ(theme::tone_color(t, Tone::accent), t.accent_strong);
  EXPECT_EQ(theme::tone_color(t, Tone::success), t.success);
  EXPECT_EQ(theme::tone_color(t, Tone::warning), t.warning);
  EXPECT_EQ(theme::tone_color(t, Tone::danger), t.danger);
}

}  // namespace
}  // namespace korvane::orvex
