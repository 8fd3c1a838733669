/*
 * Turns telemetry samples and access units into inline SVG strings, or a short paragraph when
 * there is nothing to draw. Each chart first scans its whole input for a scale and then maps
 * values into a fixed viewBox 960 units wide. The colours partly come from CSS variables such as
 * --panel and --border, so the surrounding page must define them.
 */
#include "backend/export/html_charts.hpp"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "common/decimal.hpp"

namespace korvane::backend::exports {
namespace {

constexpr std::string_view kChartStyle =
    "background:var(--panel);border-radius:8px;border:1px solid var(--border)";
// At the cap each bar gets 960 / 120 = 8 units: 6 for the bar and 2 for the gap.
constexpr std::size_t kMaxBars = 120;

// Used for the scales only. An infinite peak would otherwise press every finite sample onto the
// baseline.
double finite_or_zero(double value) { return std::isfinite(value) ? value : 0.0; }

struct BarLook {
  std::string_view fill;
  std::string_view label;
};

BarLook bar_look(domain::FrameKind kind) {
  switch (kind) {
    case domain::FrameKind::KeyframeIdr: return {"#f59e0b", "IDR"};
    case domain::FrameKind::ParameterSet: return {"#34d399", "PS"};
    case domain::FrameKind::PredictedP: return {"#38bdf8", "P"};
    case domain::FrameKind::BidirectionalB: return {"#a78bfa", "B"};
    case domain::FrameKind::AudioOrOther: break;
  }
  return {"#64748b", "AU"};
}

}  // namespace

std::string telemetry_chart(const std::vector<domain::TelemetryPoint>& points) {
  if (points.empty()) return "<p style=\"color:var(--muted)\">No RTP telemetry samples captured.</p>";
  // The starting values keep the divisors above zero and stop a quiet stream from being stretched
  // to full height.
  double peak = 100.0;
  double jmax = 10.0;
  for (const auto& p : points) {
    peak = std::max(peak, finite_or_zero(p.bitrate_kbps));
    jmax = std::max(jmax, finite_or_zero(p.jitter_ms));
  }
  // Treating one sample as two keeps the divisor at 1, so a lone point lands at x = 10 instead of
  // dividing by zero.
  const double span = static_cast<double>(std::max<std::size_t>(points.size(), 2) - 1);
  std::string bitrate_points;
  std::string jitter_points;
  std::string loss_lines;
  for (std::size_t i = 0; i < points.size(); ++i) {
    const auto& p = points[i];
    // Samples are spaced by index, not by time, from x = 10 to 950: three samples land at 10, 480
    // and 950.
    const std::string x = common::fixed(static_cast<double>(i) / span * 940.0 + 10.0, 1);
    if (std::isfinite(p.bitrate_kbps)) {
      // SVG y grows downwards, so 0 kbps sits at 116 and the peak at 116 - 102 = 14.
      bitrate_points += x + "," + common::fixed(116.0 - p.bitrate_kbps / peak * 102.0, 1) + " ";
    }
    if (std::isfinite(p.jitter_ms)) {
      jitter_points += x + "," + common::fixed(116.0 - p.jitter_ms / jmax * 102.0, 1) + " ";
    }
    if (p.lost_packets > 0) {
      loss_lines += "\n<line x1=\"" + x + "\" y1=\"10\" x2=\"" + x +
                    "\" y2=\"116\" stroke=\"#f87171\" stroke-width=\"2\"><title>Lost " +
                    std::to_string(p.lost_packets) + " pkts at +" + common::fixed(p.offset_ms, 0) +
                    "ms</title></line>";
    }
  }
  // Loss lines come first because SVG paints in document order, which leaves the curves on top of
  // them.
  return "<svg viewBox=\"0 0 960 130\" width=\"100%\" height=\"130\" style=\"" + std::string(kChartStyle) + "\">" +
         loss_lines + "<polyline fill=\"none\" stroke=\"#38bdf8\" stroke-width=\"2\" points=\"" + bitrate_points +
         "\"/><polyline fill=\"none\" stroke=\"#fbbf24\" stroke-width=\"1.5\" stroke-dasharray=\"4 3\" points=\"" +
         jitter_points +
         "\"/><text x=\"10\" y=\"14\" fill=\"#95a2b8\" font-size=\"10\" font-family=\"monospace\">Peak " +
         common::fixed(peak, 0) + " kbps (cyan) · Jitter " + common::fixed(jmax, 1) +
         " ms (amber) · Loss spikes (red)</text></svg>";
}

std::string gop_chart(const std::vector<domain::AccessUnitFrame>& units) {
  if (units.empty()) return "<p style=\"color:var(--muted)\">No video access units captured.</p>";
  std::uint64_t largest = 0;
  // The scale covers all units, including those past the cap, so a large later unit lowers the
  // visible bars.
  for (const auto& unit : units) largest = std::max(largest, unit.total_bytes);
  // If every unit is empty, dividing by 1 avoids 0 / 0 and the bars fall back to the minimum
  // height.
  const double m = largest == 0 ? 1.0 : static_cast<double>(largest);
  const std::size_t n = std::min(units.size(), kMaxBars);
  const double step = 960.0 / static_cast<double>(n);
  const std::string width = common::fixed(std::max(step - 2.0, 2.0), 1);
  std::string bars;
  for (std::size_t t = 0; t < n; ++t) {
    const auto& unit = units[t];
    // The largest unit is 118 high and starts at y = 126 - 118 = 8. The floor of 6 keeps tiny
    // units visible beside a large keyframe.
    const double height = std::max(static_cast<double>(unit.total_bytes) / m * 118.0, 6.0);
    const BarLook look = bar_look(unit.kind);
    // Damage overrides the kind's colour, but the tooltip still names the kind.
    const std::string_view fill = unit.local_loss || unit.gop_corrupted ? "#f87171" : look.fill;
    bars += "<rect x=\"" + common::fixed(static_cast<double>(t) * step, 1) + "\" y=\"" +
            common::fixed(126.0 - height, 1) + "\" width=\"" + width + "\" height=\"" + common::fixed(height, 1) +
            "\" rx=\"2\" fill=\"" + std::string(fill) + "\"><title>#" + std::to_string(unit.index) + " " +
            std::string(look.label) + " " + std::to_string(unit.total_bytes) + " B</title></rect>";
  }
  return "<svg viewBox=\"0 0 960 140\" width=\"100%\" height=\"140\" style=\"" + std::string(kChartStyle) + "\">" +
         bars + "</svg>";
}

}  // namespace korvane::backend::exports
