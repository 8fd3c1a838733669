#pragma once
// The status bar along the window's bottom edge: one toned message at the left (a dot, or a
// tinted pill with the tone's sign), a short monospace text at the right, elision with U+2026
// and the full message as the tooltip.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "theme/tone_colors.hpp"
#include "toolkit/ui.hpp"

namespace korvane::orvex {

struct StatusBar {
  std::optional<std::string_view> detail{};
  std::optional<std::string_view> right_text{};
  std::string_view message{};
  std::vector<std::string_view> items{};
  std::string_view id = "korvane-statusbar";
  Tone tone = Tone::neutral;
};

struct StatusToneLook {
  Color tone_color{};
  Color message_color{};
  std::uint8_t sign = 230;  // 230: a dot instead of a pill
};

namespace status_bar {
inline constexpr float height = 29.0f;
std::vector<std::string_view> non_empty_parts(const std::vector<std::string_view>& items);
// `right_text`, else the non-empty items joined with " · ".
std::string right_hand_text(const StatusBar& bar);
StatusToneLook tone_look(const Theme& theme, Tone tone);
// The right area's width and the gap before it for a content width W and a text width.
std::pair<float, float> right_area(float content_width, float text_width);
Response content(Ui& ui, const StatusBar& bar, const Theme& theme);
Response show(Ui& ui, const StatusBar& bar);
// The right-hand text in its area: clipped to it, cut with "…" when it does not fit.
void hover_body(Ui& ui, const FontId& font, std::string_view text, const Rect& area, Color color);
}  // namespace status_bar

}  // namespace korvane::orvex
