/*
 * Paints the telemetry scope card: a heading with a bitrate badge, then a chart of bitrate, jitter
 * and packet loss over time. The chart takes its geometry, scales and texts from the scope
 * namespace and computes them afresh on each call, so no state is kept between passes. Painting
 * order is layering order: grid and captions, the filled area, the curves, the loss marks, and
 * last the read-out under the pointer.
 */
#include "ui/overview/telemetry_scope.hpp"

#include <algorithm>

#include "components/badge/badge.hpp"
#include "components/fade/linear_fade.hpp"
#include "theme/theme.hpp"
#include "ui/kit/card_heading.hpp"
#include "ui/kit/chart_frame.hpp"
#include "ui/kit/page_palette.hpp"
#include "ui/overview/scope_layout.hpp"

namespace korvane::ui::overview {

using kit::heading_with_trailing;
using kit::ChartFrame;
using kit::chart_frame;
using kit::PagePalette;
using kit::page_palette;
namespace {

using orvex::Color;
using orvex::CornerRadius;
using orvex::FontId;
using orvex::Rect;
using orvex::Stroke;
using orvex::StrokeKind;
using orvex::Vec2;

struct ScopeColors {
  Color background, grid, bitrate, jitter, loss, area;
};

ScopeColors scope_colors(bool dark) {
  const PagePalette p = page_palette(dark);
  // The values fill ScopeColors by position, so their order must follow the order of its fields.
  // The area is the bitrate colour made translucent, which lets the grid show through the fill.
  return {p.chart_background, p.grid, p.sky, p.yellow, p.red, p.sky.with_alpha(dark ? 34 : 42)};
}

// Both point lists hold one entry per sample in the same order, so an index into one is valid for
// the other and for the samples themselves.
void paint_series(const orvex::Painter& painter, const scope::Plot& plot, const scope::Scales& s,
                  std::span<const domain::TelemetryPoint> points, const ScopeColors& colors) {
  const std::vector<Vec2> bitrate = scope::bitrate_points(plot, s, points);
  const std::vector<Vec2> jitter = scope::jitter_points(plot, s, points);
  // The area is filled as one four-sided piece per pair of neighbours, each with vertical sides,
  // so every piece stays convex however the curve bends. Writing the test as i + 1 < size also
  // avoids the unsigned wrap that size - 1 would give on an empty list.
  for (std::size_t i = 0; i + 1 < bitrate.size(); ++i) {
    const Vec2 p = bitrate[i];
    const Vec2 q = bitrate[i + 1];
    painter.path({p, q, {q.x, plot.bottom}, {p.x, plot.bottom}}, true, colors.area, Stroke{});
  }
  // The curves come after the fill so that the translucent area does not tint them.
  painter.path(bitrate, false, Color::transparent(), Stroke{2, colors.bitrate});
  painter.path(jitter, false, Color::transparent(), Stroke{1.6f, colors.jitter});
  for (std::size_t i = 0; i < points.size(); ++i) {
    if (points[i].lost_packets == 0) continue;
    // Loss marks borrow the bitrate point's x, which depends on the sample's time alone; jitter
    // would give the same x.
    const float x = bitrate[i].x;
    painter.line_segment({x, plot.top + 4}, {x, plot.bottom}, Stroke{1.5f, colors.loss});
    painter.circle_filled({x, plot.top + 5}, 3.5f, colors.loss);
  }
}

void paint_readout(const orvex::Painter& painter, const scope::Plot& plot, const scope::Scales& s,
                   const domain::TelemetryPoint& point, const orvex::Theme& theme) {
  // Just the x is wanted here, so the value 0 and scale 1 are placeholders that keep the division
  // valid. The marker therefore stands at the sample's own time, not at the pointer.
  const float x = scope::map_point(plot, s, point.offset_ms, 0, 1).x;
  painter.line_segment({x, plot.top}, {x, plot.bottom}, Stroke{1, orvex::color::linear_multiply(theme.text, 0.55f)});
  const Rect box = scope::readout_box(plot);
  painter.rect(box, CornerRadius::same(4), theme.surface_raised, Stroke{1, theme.border}, StrokeKind::inside);
  painter.text(box.center(), {0.5f, 0.5f}, scope::readout_text(point), FontId::monospace(10), theme.text);
}

}  // namespace

// Shows the session's total bitrate, a separate figure from the maximum in the chart's caption,
// which comes from the samples and has a floor.
void scope_bitrate_badge(orvex::Ui& ui, const domain::StreamSession& session) {
  orvex::badge::show(ui, scope::bitrate_badge(session.total_bitrate_kbps()), orvex::Tone::accent);
}

void paint_scope_chart(orvex::Ui& ui, const orvex::i18n::Catalog& catalog, std::span<const domain::TelemetryPoint> points,
                       float height) {
  const orvex::Theme theme = orvex::theme::for_ui(ui);
  const ScopeColors colors = scope_colors(theme.dark);
  const ChartFrame frame = chart_frame(ui, scope::kMinWidth, height, orvex::Sense::hover(), colors.background);
  const orvex::Response& response = frame.response;
  const Rect chart = response.rect;
  const orvex::Painter& painter = frame.painter;
  // One sample makes no line, so a message replaces the chart. Past this return there are at least
  // two samples, which the hover lookup below relies on for a valid index.
  if (points.size() < 2) {
    painter.text(chart.center(), {0.5f, 0.5f}, catalog.lookup("ov.scope_empty"), FontId::proportional(12), theme.text_muted);
    return;
  }

  const scope::Plot plot = scope::plot_area(chart);
  const scope::Scales s = scope::scales(points);
  // Four lines at thirds of the plot, k = 0 on the bottom edge and k = 3 on the top. A chart 134
  // px high has a plot of 88, so they lie about 29 px apart.
  for (int k = 0; k <= 3; ++k) {
    const float f = float(k) / 3;
    const float y = (1 - f) * plot.bottom + f * plot.top;
    painter.line_segment({plot.left, y}, {plot.right, y}, Stroke{1, colors.grid});
  }
  const scope::Labels labels = scope::labels(s);
  const FontId caption = FontId::monospace(10);
  const FontId axis = FontId::monospace(9.5f);
  // The captions use the colours of their curves and so double as the legend. The second number
  // pair in these calls is the anchor: x 0 starts the text at the point, 0.5 centres it and 1 ends
  // it there.
  painter.text({plot.left, chart.min.y + 12}, {0, 0.5f}, labels.bitrate_caption, caption, colors.bitrate);
  painter.text({plot.right, chart.min.y + 12}, {1, 0.5f}, labels.jitter_caption, caption, colors.jitter);
  painter.text({plot.left - 6, plot.top}, {1, 0.5f}, labels.bitrate_top, axis, theme.text_muted);
  painter.text({plot.left - 6, plot.bottom}, {1, 0.5f}, "0", axis, theme.text_muted);
  painter.text({plot.right + 6, plot.top}, {0, 0.5f}, labels.jitter_top, axis, theme.text_muted);
  painter.text({plot.right + 6, plot.bottom}, {0, 0.5f}, "0ms", axis, theme.text_muted);

  paint_series(painter, plot, s, points, colors);

  const float label_y = chart.max.y - 9;
  painter.text({plot.left, label_y}, {0, 0.5f}, labels.time_start, axis, theme.text_muted);
  painter.text({(plot.left + plot.right) / 2, label_y}, {0.5f, 0.5f}, labels.time_middle, axis, theme.text_muted);
  painter.text({plot.right, label_y}, {1, 0.5f}, labels.time_end, axis, theme.text_muted);

  const auto pointer = ui.ctx().input().pointer_position();
  // The pointer can be absent, so it is tested before it is dereferenced. The plot test keeps the
  // read-out away while the pointer is over the margins with the labels.
  if (response.hovered && pointer && plot.contains(*pointer)) {
    paint_readout(painter, plot, s, points[scope::hover_index(plot, pointer->x, points.size())], theme);
  }
}

void show_scope(orvex::Ui& ui, const orvex::i18n::Catalog& catalog, const domain::StreamSession& session) {
  orvex::SectionHeading heading;
  heading.title = catalog.lookup("ov.scope_title");
  heading.icon = 177;
  heading_with_trailing(ui, heading, [&](orvex::Ui& trailing) { scope_bitrate_badge(trailing, session); });
  ui.add_space(5);
  paint_scope_chart(ui, catalog, session.telemetry, scope::kChartHeight);
}

}  // namespace korvane::ui::overview
