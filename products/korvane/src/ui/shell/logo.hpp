#pragma once
// The product logo: a dark rounded tile with a pulse line over a baseline and an amber status
// dot, drawn on a 64-unit design grid into any square. The title bar shows it at 24 px, the
// about dialog at 40 and the startup dialog at 38.
#include "toolkit/painter.hpp"

namespace korvane::ui::shell {

struct LogoMetrics {
  float corner_radius = 0.0f;
  float baseline_width = 0.0f;
  float pulse_width = 0.0f;
  float dot_radius = 0.0f;
};

LogoMetrics logo_metrics(float side);

// Only the outline's opacity follows the theme's brightness; every other colour is fixed.
void paint_logo(const orvex::Painter& painter, const orvex::Rect& square, bool dark);

}  // namespace korvane::ui::shell
