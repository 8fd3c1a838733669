#pragma once
// Shared painting helpers: the card halo and tint, the focus halo, the vertical gradient fill,
// the accent overlay shown while files are dragged over the window, and the title-bar colours.
#include <optional>
#include <string_view>
#include <vector>

#include "theme/theme.hpp"
#include "toolkit/painter.hpp"

namespace korvane::orvex {

struct TitleBarColors {
  Color background;
  Color text;
  Color weak_text;
  Color accent;
  Color border;
};

namespace paint {

void card_halo_and_tint(Ui& ui, const Rect& rect, CornerRadius radius, const Theme& theme, bool halo,
                        std::optional<Color> edge);
void halo_rect(const Painter& painter, const Rect& rect, CornerRadius radius, Color color);
// The row positions of the gradient mesh (exposed for its tests).
std::vector<float> gradient_rows(const Rect& rect, CornerRadius radius);
void vertical_gradient_rect(const Painter& painter, const Rect& rect, CornerRadius radius, Color top, Color bottom);
void accent_overlay(const Painter& painter, const Rect& rect, CornerRadius radius, bool dark, Color accent,
                    std::string_view caption);

}  // namespace paint

namespace window_chrome {
TitleBarColors style_colors(const Context& ctx);
}  // namespace window_chrome

}  // namespace korvane::orvex
