#pragma once
// Button colours by variant, and the fill and edge of a card.
#include <cstdint>
#include <optional>
#include <utility>

#include "theme/theme.hpp"

namespace korvane::orvex {

enum class ButtonVariant : std::uint8_t { Primary = 0, Secondary = 1, Ghost = 2, DangerSoft = 3, Danger = 4 };

// The colour roles of status pills, dots and tiles; 5 (`none`) means no tone.
enum class Tone : std::uint8_t { neutral = 0, accent = 1, success = 2, warning = 3, danger = 4, none = 5 };

struct ToneColors {
  std::optional<Color> border;  // always empty: toned buttons paint no border
  Color fill;
  Color hover_fill;
  Color content;
};

namespace theme {

ToneColors tone_colors(const Theme& theme, ButtonVariant variant, bool selected);
// A disabled button is greyed: the solid and tinted tones give up their colour for the neutral
// secondary fill and text (a selected secondary or ghost keeps its selected colours), and every
// colour of the button is laid over what lies below at `disabled_opacity`, as disabled menu rows
// are dimmed. The label keeps more than 4:1 against its fill in both themes.
inline constexpr float disabled_opacity = 0.6f;
// `colour` at disabled_opacity, premultiplied in linear light as the renderer takes it back.
Color disabled_faded(Color colour);
// The greyed colours, already faded.
ToneColors disabled_tone_colors(const Theme& theme, ButtonVariant variant, bool selected);
// (fill, edge) of a card at hover amount `hover` (0 at rest, 1 fully hovered).
std::pair<Color, Color> card_surface_colors(const Theme& theme, bool raised, bool bordered, bool selected, float hover);
// The colour of a tone: neutral text_muted, accent accent_strong, then success, warning, danger.
Color tone_color(const Theme& theme, Tone tone);

}  // namespace theme
}  // namespace korvane::orvex
