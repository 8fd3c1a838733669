#pragma once
// The sparkline KPI tile: caption with an optional icon, the figure with an optional status
// badge, a sparkline of a series (gaps for missing values, a fading area fill, a dot on the last
// point) and a footer line, on a raised rounded surface with a soft shadow.
#include <optional>
#include <span>
#include <string_view>

#include "theme/tone_colors.hpp"
#include "toolkit/ui.hpp"

namespace korvane::orvex {

struct SparklineTile {
  std::optional<float> width{};
  std::optional<float> min_height{};
  std::string_view badge{};
  Tone tone = Tone::none;
  std::string_view label{};
  std::string_view value{};
  std::optional<std::string_view> footer{};
  std::span<const float> series{};
  std::uint8_t icon = 230;
};

namespace sparkline {
Color line_color(const Theme& theme, Tone tone);
float content_width(float width, float available);
float content_min_height(float min_height);
void paint_segment(const Painter& painter, float baseline, std::span<const Vec2> points, Color line, bool dark);
void paint_series(const Painter& painter, const Rect& rect, std::span<const float> values, Color line, bool dark);
Response show_tile(const SparklineTile& tile, Ui& ui);
}  // namespace sparkline

}  // namespace korvane::orvex
