/*
 * Turns telemetry samples into the positions and texts the scope chart paints, without drawing
 * anything itself. Everything hangs on two values derived first: the plot area from the chart
 * rectangle and the scales from the samples. Points, labels and the read-out box are then computed
 * from those, so one chart must use the same pair throughout or its curves and captions disagree.
 */
#include "ui/overview/scope_layout.hpp"

#include <algorithm>
#include <cmath>

#include "common/decimal.hpp"

namespace korvane::ui::overview::scope {

using orvex::Rect;
using orvex::Vec2;

// The margins hold the texts around the curves: 48 px at either side for axis labels, 24 above for
// captions, 22 below for times.
Plot plot_area(const Rect& chart) {
  return {chart.min.x + 48, chart.max.x - 48, chart.min.y + 24, chart.max.y - 22};
}

Scales scales(std::span<const domain::TelemetryPoint> points) {
  Scales s;
  // These floors keep a quiet stream from filling the chart, and keep both scales above zero for
  // the division in map_point.
  double bmax = 500;
  double jmax = 15;
  // A NaN never wins a comparison, so it is skipped.
  for (const auto& p : points) {
    if (p.bitrate_kbps > bmax) bmax = p.bitrate_kbps;
    if (p.jitter_ms > jmax) jmax = p.jitter_ms;
  }
  s.bitrate_base = bmax;
  s.bitrate_scale = 1.15 * bmax;
  s.jitter_base = jmax;
  s.jitter_scale = 1.25 * jmax;
  if (!points.empty()) {
    s.t0 = points.front().offset_ms;
    // At least 1 ms of span, so map_point can divide by t1 - t0 even when all samples share one
    // time.
    s.t1 = std::max(points.back().offset_ms, s.t0 + 1);
  }
  return s;
}

// Values outside the ranges stick to the plot's edge. Screen y grows downwards, so height is
// subtracted from the bottom: 500 on a scale of 575 lands 87% of the way up.
Vec2 map_point(const Plot& plot, const Scales& s, double t, double value, double scale) {
  const double fx = std::clamp((t - s.t0) / (s.t1 - s.t0), 0.0, 1.0);
  const double fy = std::clamp(value / scale, 0.0, 1.0);
  return {plot.left + float(fx) * (plot.right - plot.left), plot.bottom - float(fy) * (plot.bottom - plot.top)};
}

std::vector<Vec2> bitrate_points(const Plot& plot, const Scales& s, std::span<const domain::TelemetryPoint> points) {
  std::vector<Vec2> out;
  out.reserve(points.size());
  for (const auto& p : points) out.push_back(map_point(plot, s, p.offset_ms, p.bitrate_kbps, s.bitrate_scale));
  return out;
}

std::vector<Vec2> jitter_points(const Plot& plot, const Scales& s, std::span<const domain::TelemetryPoint> points) {
  std::vector<Vec2> out;
  out.reserve(points.size());
  for (const auto& p : points) out.push_back(map_point(plot, s, p.offset_ms, p.jitter_ms, s.jitter_scale));
  return out;
}

Labels labels(const Scales& s) {
  Labels l;
  l.bitrate_caption = "BITRATE (max " + common::fixed(s.bitrate_base, 0) + " kbps)";
  l.jitter_caption = "JITTER (peak " + common::fixed(s.jitter_base, 1) + " ms)";
  l.bitrate_top = common::fixed(s.bitrate_scale, 0) + "k";
  l.jitter_top = common::fixed(s.jitter_scale, 0) + "ms";
  l.time_start = common::fixed(s.t0 / 1000, 1) + "s";
  // Dividing by 2000 takes the mean and converts to seconds at once: 0 and 5000 ms give "2.5s".
  l.time_middle = common::fixed((s.t0 + s.t1) / 2000, 1) + "s";
  l.time_end = common::fixed(s.t1 / 1000, 1) + "s";
  return l;
}

// With no samples the result is 0, which is not a valid index, so callers check for that first.
// With 5 samples and a pointer 40% across, 4 × 0.4 = 1.6 rounds to index 2.
std::size_t hover_index(const Plot& plot, float pointer_x, std::size_t count) {
  if (count == 0) return 0;
  const float f = std::clamp((pointer_x - plot.left) / std::max(plot.right - plot.left, 1.0f), 0.0f, 1.0f);
  const double index = std::round(double(count - 1) * double(f));  // std::round: halves away from zero
  return std::min(std::size_t(index), count - 1);
}

std::string readout_text(const domain::TelemetryPoint& point) {
  return common::fixed(point.offset_ms / 1000, 2) + "s · " + common::fixed(point.bitrate_kbps, 0) + " kbps · " +
         common::fixed(point.jitter_ms, 1) + " ms jitter · " + std::to_string(point.lost_packets) + " lost";
}

// Leaves 4 px free at either side until the 310 px cap applies: a plot 164 px wide gets a box of
// 156.
Rect readout_box(const Plot& plot) {
  const float width = std::min(plot.right - plot.left - 8, 310.0f);
  return Rect::from_center_size({(plot.left + plot.right) / 2, plot.top + 11}, {width, 19});
}

std::string bitrate_badge(double total_bitrate_kbps) { return common::fixed(total_bitrate_kbps, 0) + " kbps"; }

}  // namespace korvane::ui::overview::scope
