/*
 * Draws the logo from shapes placed on a 64-unit grid, with line widths and radii scaled
 * separately so that they keep a minimum at small sizes.
 */
#include "ui/shell/logo.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

namespace korvane::ui::shell {

using orvex::Color;
using orvex::Vec2;

LogoMetrics logo_metrics(float side) {
  LogoMetrics m;
  m.corner_radius = std::clamp(std::round(0.27f * side), 0.0f, 255.0f);
  m.baseline_width = std::max(1.4f * side / 64.0f, 0.8f);
  m.pulse_width = std::max(3.4f * side / 64.0f, 1.4f);
  m.dot_radius = std::max(4.2f * side / 64.0f, 1.8f);
  return m;
}

void paint_logo(const orvex::Painter& painter, const orvex::Rect& r, bool dark) {
  const float w = r.width();
  const LogoMetrics m = logo_metrics(w);
  // Maps grid units to pixels: u = 49 in a 40 px tile is about 30.6 px from its left edge.
  const auto at = [&](float u, float v) { return Vec2{r.min.x + u / 64.0f * r.width(), r.min.y + v / 64.0f * r.height()}; };
  const orvex::CornerRadius radius = orvex::CornerRadius::same(std::uint8_t(m.corner_radius));
  painter.rect_filled(r, radius, Color::from_hex(0x11161E));
  painter.rect_stroke(r, radius, orvex::Stroke{1.0f, Color::from_rgba_unmultiplied(0x38, 0xBD, 0xF8, dark ? 84 : 64)},
                      orvex::StrokeKind::inside);
  painter.line_segment(at(10, 36), at(54, 36), orvex::Stroke{m.baseline_width, Color::from_rgba_unmultiplied(0x94, 0xA3, 0xB8, 70)});
  std::vector<Vec2> pulse = {at(10, 36), at(19, 36), at(24, 20), at(30, 46), at(36, 15), at(42, 36), at(54, 36)};
  painter.path(std::move(pulse), false, Color::transparent(), orvex::Stroke{m.pulse_width, Color::from_hex(0x38BDF8)});
  painter.circle_filled(at(49, 18), m.dot_radius, Color::from_hex(0xF59E0B));
}

}  // namespace korvane::ui::shell
