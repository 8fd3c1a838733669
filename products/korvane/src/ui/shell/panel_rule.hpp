#pragma once
// The 1-px line under a panel (title bar, toolbar, credential strip).
#include "toolkit/painter.hpp"

namespace korvane::ui::shell {

// Fills exactly the panel's last row of pixels in `colour`. A stroked line on that row's centre
// would be moved by half a pixel by the renderer and blur into two rows of half the colour.
void paint_bottom_rule(const orvex::Painter& painter, const orvex::Rect& panel, orvex::Color colour);

}  // namespace korvane::ui::shell
