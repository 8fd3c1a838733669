#pragma once
// The hint shown over the workspace while files are dragged over the window: a tinted rounded
// panel with a vertical gradient and an accent border, and the text in a chip at its centre.
// It only informs; the drop itself is the per-frame update's.
#include <string_view>

#include "theme/theme.hpp"
#include "toolkit/context.hpp"

namespace korvane::ui::shell {

// The panel's colours from the accent at fixed transparencies (unmultiplied alpha).
struct DropOverlayColors {
  orvex::Color top;
  orvex::Color bottom;
  orvex::Color border;
  orvex::Color chip;
  orvex::Color chip_text;
};
DropOverlayColors drop_overlay_colors(orvex::Color accent, bool dark);

void show_drop_overlay(orvex::Context& ctx, const orvex::Rect& workspace, const orvex::Theme& theme,
                       std::string_view text);

}  // namespace korvane::ui::shell
