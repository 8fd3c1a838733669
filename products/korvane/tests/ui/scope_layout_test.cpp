// The telemetry scope's scales, labels, mapping and hovered sample.
#include <gtest/gtest.h>

#include "ui/overview/scope_layout.hpp"

namespace korvane::ui::overview::scope {
namespace {

using domain::TelemetryPoint;
using orvex::Rect;

// The plot keeps 48 free on the left and right, 24 above and 22 below, which makes it 304 wide and
// 88 high. The positions expected in the tests below rest on these numbers.
const Rect kChart = Rect::from_min_size({0, 0}, {400, 134});

TEST(ScopeLayout, PlotArea) {
  const Plot p = plot_area(kChart);
  EXPECT_FLOAT_EQ(p.left, 48);
  EXPECT_FLOAT_EQ(p.right, 352);
  EXPECT_FLOAT_EQ(p.top, 24);
  EXPECT_FLOAT_EQ(p.bottom, 112);
}

// Small values do not stretch to fill the plot. The peaks of 300 kbps and 4 ms are raised to
// floors of 500 and 15, then the axis adds headroom: 500 × 1.15 = 575 and 15 × 1.25 = 18.75, shown
// as 19ms. The captions give the peak before headroom.
TEST(ScopeLayout, FloorsAndHeadroom) {
  const std::vector<TelemetryPoint> points{{0, 100, 2, 0, 0}, {1000, 300, 4, 0, 0}};
  const Scales s = scales(points);
  const Labels l = labels(s);
  EXPECT_EQ(l.bitrate_caption, "BITRATE (max 500 kbps)");
  EXPECT_EQ(l.jitter_caption, "JITTER (peak 15.0 ms)");
  EXPECT_EQ(l.bitrate_top, "575k");
  EXPECT_EQ(l.jitter_top, "19ms");
  EXPECT_EQ(l.time_start, "0.0s");
  EXPECT_EQ(l.time_middle, "0.5s");
  EXPECT_EQ(l.time_end, "1.0s");
  // The 300-kbps point sits at 300 / 575 of the plot height.
  const Plot p = plot_area(kChart);
  const auto b = bitrate_points(p, s, points);
  EXPECT_NEAR((p.bottom - b[1].y) / (p.bottom - p.top), 300.0 / 575.0, 1e-4);
  EXPECT_FLOAT_EQ(b[0].x, p.left);
  EXPECT_FLOAT_EQ(b[1].x, p.right);
  const auto j = jitter_points(p, s, points);
  EXPECT_NEAR((p.bottom - j[1].y) / (p.bottom - p.top), 4.0 / 18.75, 1e-4);
}

TEST(ScopeLayout, LargerValuesSetTheScale) {
  // The NaN sample must not reach the maxima, or every label would be spoiled. The tops come from
  // the first point: 1000 × 1.15 = 1150 and 20 × 1.25 = 25.
  const std::vector<TelemetryPoint> points{{0, 1000, 20, 0, 0}, {10, NAN, NAN, 0, 0}};
  const Labels l = labels(scales(points));
  EXPECT_EQ(l.bitrate_caption, "BITRATE (max 1000 kbps)");
  EXPECT_EQ(l.bitrate_top, "1150k");
  EXPECT_EQ(l.jitter_caption, "JITTER (peak 20.0 ms)");
  EXPECT_EQ(l.jitter_top, "25ms");
}

TEST(ScopeLayout, EqualTimesCollapseOnTheLeftEdge) {
  const std::vector<TelemetryPoint> points{{2500, 100, 1, 0, 0}, {2500, 200, 1, 0, 0}};
  const Scales s = scales(points);
  // The end is pushed 1 ms past the start so that the time span is never zero, which would make
  // each x a division by zero. Both points then map to the left edge.
  EXPECT_DOUBLE_EQ(s.t1, 2501);
  const Plot p = plot_area(kChart);
  for (const auto& v : bitrate_points(p, s, points)) EXPECT_FLOAT_EQ(v.x, p.left);
  const Labels l = labels(s);
  EXPECT_EQ(l.time_start, "2.5s");
  EXPECT_EQ(l.time_middle, "2.5s");
  EXPECT_EQ(l.time_end, "2.5s");
}

// Values below zero are clamped, since they would otherwise be drawn under the plot.
TEST(ScopeLayout, NegativeValuesSitOnTheBottom) {
  const std::vector<TelemetryPoint> points{{0, -50, -3, 0, 0}, {5, 100, 1, 0, 0}};
  const Plot p = plot_area(kChart);
  const Scales s = scales(points);
  EXPECT_FLOAT_EQ(bitrate_points(p, s, points)[0].y, p.bottom);
  EXPECT_FLOAT_EQ(jitter_points(p, s, points)[0].y, p.bottom);
}

TEST(ScopeLayout, HoverPicksBySampleIndex) {
  const Plot p = plot_area(kChart);  // 304 wide
  struct Case {
    float x;
    std::size_t count;
    std::size_t index;
  };
  // The index is round(f × (count - 1)), where f is the pointer's share of the plot width, limited
  // to 0 to 1. At x = 85.9, f is 37.9 / 304 and gives 0.499, so still sample 0. Positions outside
  // the plot take the first or last sample, and a single sample is picked wherever the pointer is.
  const Case cases[] = {
      {48, 5, 0},         {352, 5, 4},   {0, 5, 0},    {500, 5, 4},
      {48 + 38, 5, 1},    // f = 0.125 → 0.5 → rounds away from zero to 1
      {48 + 37.9f, 5, 0}, {200, 5, 2},   {200, 1, 0},  {200, 2, 1},  // f = 0.5 → 0.5 → 1
  };
  for (const Case& c : cases) EXPECT_EQ(hover_index(p, c.x, c.count), c.index) << c.x << " of " << c.count;
}

TEST(ScopeLayout, ReadoutAndBadge) {
  EXPECT_EQ(readout_text({1234.5, 812.4, 3.26, 2, 40}), "1.23s · 812 kbps · 3.3 ms jitter · 2 lost");
  const Rect box = readout_box(plot_area(kChart));
  EXPECT_FLOAT_EQ(box.width(), 296);
  EXPECT_FLOAT_EQ(box.height(), 19);
  EXPECT_FLOAT_EQ(box.center().x, 200);
  EXPECT_FLOAT_EQ(box.center().y, 35);
  // The box is 8 narrower than the plot, 304 - 8 = 296, but at most 310. The plot here is 904
  // wide, so the cap applies.
  EXPECT_FLOAT_EQ(readout_box(plot_area(Rect::from_min_size({0, 0}, {1000, 134}))).width(), 310);
  EXPECT_EQ(bitrate_badge(0), "0 kbps");
  EXPECT_EQ(bitrate_badge(2048.4), "2048 kbps");
}

}  // namespace
}  // namespace korvane::ui::overview::scope
