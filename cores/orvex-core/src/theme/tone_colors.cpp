/*
 * Picks the colours of buttons, cards and toned content from a theme. Button colours are a border,
 * a fill, a hover fill and a content colour; the disabled set is the enabled one with each colour
 * faded. Blend weights often differ between dark and light themes.
 */
#include "theme/tone_colors.hpp"

#include <cmath>

#include "theme/color_mix.hpp"

namespace korvane::orvex::theme {

// Only Secondary and Ghost react to selected. Their selected look uses one colour for fill and
// hover fill, so hovering does not change it.
ToneColors tone_colors(const Theme& t, ButtonVariant variant, bool selected) {
  const bool dark = t.dark;
  const ToneColors selected_colors{std::nullopt, t.accent_subtle, t.accent_subtle, t.accent_strong};
  switch (variant) {
    case ButtonVariant::Primary:
      return {std::nullopt, t.accent, color::mix_toward_white_or_black(t.accent, true, dark ? 0.10f : 0.08f), t.on_accent};
    case ButtonVariant::Secondary:
      if (selected) return selected_colors;
      if (dark) {
        return {std::nullopt, color::lerp(t.surface_raised, t.surface_hover, 0.72f),
                color::lerp(t.surface_hover, t.text, 0.06f), t.text};
      }
      return {std::nullopt, color::lerp(t.surface, t.surface_hover, 0.35f), t.surface_hover, t.text};
    case ButtonVariant::Ghost:
      if (selected) return selected_colors;
      return {std::nullopt, Color::transparent(), t.surface_hover, t.text};
    case ButtonVariant::DangerSoft:
      return {std::nullopt, color::lerp(t.surface_raised, t.danger, dark ? 0.14f : 0.08f),
              color::lerp(t.surface_raised, t.danger, dark ? 0.22f : 0.14f), t.danger};
    case ButtonVariant::Danger: {
      // The dark theme's danger is a light tone, so it is pulled most of the way to a deeper red
      // to carry white content: red becomes 251 * 0.2 + 206 * 0.8 = 215.
      const Color base = dark ? color::lerp(t.danger, Color::from_hex(0xCE183A), 0.8f) : t.danger;
      return {std::nullopt, base, color::mix_toward_white_or_black(base, true, 0.08f), Color::white()};
    }
  }
  return {std::nullopt, t.accent, t.accent, t.on_accent};
}

Color disabled_faded(Color colour) {
  // Scaling fades a translucent colour from the alpha it has, and a fully transparent Ghost fill
  // stays transparent.
  if (!colour.is_opaque()) return colour.scaled(disabled_opacity);
  return colour.with_alpha(std::uint8_t(std::lround(255.0f * disabled_opacity)));
}

ToneColors disabled_tone_colors(const Theme& t, ButtonVariant variant, bool selected) {
  const bool keeps_its_own = variant == ButtonVariant::Ghost || variant == ButtonVariant::Secondary;
  // A disabled Primary or Danger button borrows the unselected Secondary colours, so it loses its
  // strong fill; selected counts only for variants that keep their own.
  const ToneColors base = tone_colors(t, keeps_its_own ? variant : ButtonVariant::Secondary, keeps_its_own && selected);
  return {base.border, disabled_faded(base.fill), disabled_faded(base.hover_fill), disabled_faded(base.content)};
}

// Returns fill and stroke. A selected card ignores hover and bordered; a raised one already has
// the hover target as its base, so hovering shows only in its stroke.
std::pair<Color, Color> card_surface_colors(const Theme& t, bool raised, bool bordered, bool selected, float hover) {
  const Color base = raised ? t.surface_raised : t.surface;
  if (selected) {
    return {color::lerp(base, t.accent_subtle, t.dark ? 0.65f : 0.52f), color::lerp(t.border, t.accent, 0.78f)};
  }
  Color fill = base;
  Color stroke;
  if (hover > 0.0f) {
    fill = color::lerp(base, t.surface_raised, 0.65f * hover);
    stroke = color::lerp(t.border, t.accent, 0.45f * hover);
  } else {
    stroke = color::lerp(base, t.border, t.dark ? 0.42f : 0.34f);
  }
  // Without a border the stroke fades in with hover: fully transparent at 0, full strength at 1.
  if (!bordered) stroke = stroke.scaled(hover);
  return {fill, stroke};
}

Color tone_color(const Theme& t, Tone tone) {
  switch (tone) {
    case Tone::neutral: return t.text_muted;
    case Tone::accent: return t.accent_strong;
    case Tone::success: return t.success;
    case Tone::warning: return t.warning;
    case Tone::danger: return t.danger;
    case Tone::none: return t.text_muted;
  }
  // Reached only by a value outside the enumerators, which is treated as neutral.
  return t.text_muted;
}

}  // namespace korvane::orvex::theme
