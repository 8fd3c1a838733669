#pragma once
// The telemetry scope's numbers: plot area, scales with headroom, point mapping, captions and
// axis labels, time labels, the hovered sample and its read-out.
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "domain/session_records.hpp"
#include "toolkit/geometry.hpp"

namespace korvane::ui::overview::scope {

inline constexpr float kChartHeight = 134;
inline constexpr float kMinWidth = 260;

struct Plot {
  float left = 0, right = 0, top = 0, bottom = 0;
  bool contains(orvex::Vec2 p) const { return p.x >= left && p.x <= right && p.y >= top && p.y <= bottom; }
};
Plot plot_area(const orvex::Rect& chart);

struct Scales {
  double bitrate_base = 500;   // bmax: the largest bitrate, at least 500 kbps
  double bitrate_scale = 575;  // 1.15 × bmax
  double jitter_base = 15;     // jmax: the largest jitter, at least 15 ms
  double jitter_scale = 18.75; // 1.25 × jmax
  double t0 = 0;
  double t1 = 1;               // at least t0 + 1
};
Scales scales(std::span<const domain::TelemetryPoint> points);

orvex::Vec2 map_point(const Plot& plot, const Scales& s, double t, double value, double scale);
std::vector<orvex::Vec2> bitrate_points(const Plot& plot, const Scales& s, std::span<const domain::TelemetryPoint> points);
std::vector<orvex::Vec2> jitter_points(const Plot& plot, const Scales& s, std::span<const domain::TelemetryPoint> points);

struct Labels {
  std::string bitrate_caption;  // "BITRATE (max 500 kbps)"
  std::string jitter_caption;   // "JITTER (peak 15.0 ms)"
  std::string bitrate_top;      // "575k"
  std::string jitter_top;       // "19ms"
  std::string time_start, time_middle, time_end;  // "{:.1}s"
};
Labels labels(const Scales& s);

// The sample under a pointer at x: picked by its place in the list from the horizontal
// fraction, halves rounded away from zero.
std::size_t hover_index(const Plot& plot, float pointer_x, std::size_t count);
std::string readout_text(const domain::TelemetryPoint& point);
orvex::Rect readout_box(const Plot& plot);

std::string bitrate_badge(double total_bitrate_kbps);

}  // namespace korvane::ui::overview::scope
