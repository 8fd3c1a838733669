// The GOP chart's window, plot, bars, colours, hit-testing and info line.
#include <gtest/gtest.h>

#include "ui/overview/page_context.hpp"
#include "ui/gop/chart_layout.hpp"

namespace korvane::ui::gop {
namespace {

using domain::AccessUnitFrame;
using domain::FrameKind;
using orvex::Color;
using orvex::Rect;

// The window starts at the requested unit or, failing that, at the last one, and holds at least
// one unit. With 10 units, start 50 and length 4 give 9 to 10, a length of 0 at start 0 gives 0 to
// 1, and start 8 with length 64 is cut to 8 to 10. The end is exclusive.
TEST(GopChartLayout, Window) {
  struct Case {
    std::size_t total;
    std::uint64_t start, len;
    std::size_t first, end;
  };
  const Case cases[] = {
      {10, 0, 10, 0, 10}, {10, 0, 0, 0, 1},   {10, 50, 4, 9, 10}, {10, 3, 4, 3, 7},
      {10, 8, 64, 8, 10}, {1, 0, 1, 0, 1},    {10, 0, UINT64_MAX, 0, 10},
  };
  for (const Case& c : cases) {
    const Window w = window(c.total, c.start, c.len);
    EXPECT_EQ(w.start, c.first) << c.start << "+" << c.len;
    EXPECT_EQ(w.end, c.end) << c.start << "+" << c.len;
  }
}

TEST(GopChartLayout, PlotAndLabels) {
  // The 600 by 100 chart loses 44 points on the left, 14 at the top, 12 on the right and 32 at the
  // bottom, which leaves a plot from 44 to 588 and from 14 to 68.
  const Plot p = plot_area(Rect::from_min_size({0, 0}, {600, 100}));
  EXPECT_FLOAT_EQ(p.left, 44);
  EXPECT_FLOAT_EQ(p.top, 14);
  EXPECT_FLOAT_EQ(p.right, 588);
  EXPECT_FLOAT_EQ(p.bottom, 68);
  // Units without bytes still give a maximum of 1, so a bar height can be divided by it. The label
  // then rounds down to 0KB.
  const std::vector<AccessUnitFrame> zero(3);
  EXPECT_EQ(max_bytes(zero), 1u);
  EXPECT_EQ(top_label(max_bytes(zero)), "0KB");
  EXPECT_EQ(top_label(46'100), "45KB");
}

TEST(GopChartLayout, Bars) {
  const Plot p{44, 14, 544, 68};  // 500 wide, 54 high
  // The arguments are the plot, the unit count, the offset in the window, the unit's bytes and the
  // largest byte count. Five units share 500 points, so offset 1 has the slot 144 to 244 and its
  // bar leaves one point free on each side. Half the maximum gives half of 54, or 27 points.
  const Column c = column(p, 5, 1, 500, 1000);
  EXPECT_FLOAT_EQ(c.sx0, 144);
  EXPECT_FLOAT_EQ(c.sx1, 244);
  EXPECT_FLOAT_EQ(c.bx0, 145);
  EXPECT_FLOAT_EQ(c.bx1, 243);
  EXPECT_FLOAT_EQ(c.bar_top, 68 - 27);
  EXPECT_FLOAT_EQ(column(p, 5, 0, 0, 1000).bar_top, 63);  // at least 5 high
  // 1,000 units in a 600-point chart: slots of about 0.54, bars 2.5 wide and overlapping.
  const Plot wide = plot_area(Rect::from_min_size({0, 0}, {600, 100}));
  // A slot here is 544 / 1000 = 0.544 points, narrower than the minimum bar, so the bar spills out
  // of its slot on the left. This is why hit-testing goes by slots and not by bars.
  const Column thin = column(wide, 1000, 10, 1, 1);
  EXPECT_NEAR(thin.sx1 - thin.sx0, 0.544f, 1e-3);
  EXPECT_FLOAT_EQ(thin.bx1 - thin.bx0, 2.5f);
  EXPECT_LT(thin.bx0, thin.sx0);
}

TEST(GopChartLayout, HitTesting) {
  const Plot p{44, 14, 544, 68};
  struct Case {
    float x, y;
    std::optional<std::size_t> offset;
  };
  // Slots include their left edge and not their right one, except that the plot's right edge at
  // 544 still belongs to the last unit, offset 4. Vertically the hit area runs from the plot's top
  // at 14 to 82, which is the bottom at 68 plus 14.
  const Case cases[] = {
      {50, 40, 0},           {144, 40, 1},           // a shared edge belongs to the right-hand unit
      {143.9f, 40, 0},       {544, 40, 4},           {544.1f, 40, std::nullopt},
      {43, 40, std::nullopt}, {44, 40, 0},           {100, 82, 0},       // up to 14 below the plot
      {100, 82.5f, std::nullopt}, {100, 13, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(hit_offset(p, 5, {c.x, c.y}), c.offset) << c.x << "," << c.y;
  // 1,000 units in 600 points: every slot still hits, edges go right.
  const Plot wide = plot_area(Rect::from_min_size({0, 0}, {600, 100}));
  const float slot = (wide.right - wide.left) / 1000;
  // Slot centres keep float rounding from moving a point into the neighbouring unit. The shared
  // edge itself is tested once, after the loop.
  for (const std::size_t i : {0u, 1u, 499u, 998u, 999u}) {
    EXPECT_EQ(hit_offset(wide, 1000, {wide.left + slot * (float(i) + 0.5f), 40}), i);
  }
  EXPECT_EQ(hit_offset(wide, 1000, {wide.left + slot * 500, 40}), 500u);
}

TEST(GopChartLayout, Colours) {
  const orvex::Theme dark = orvex::Theme::dark_theme();
  const orvex::Theme light = orvex::Theme::light_theme();
  const GopColors d = gop_colors(true);
  const GopColors l = gop_colors(false);
  struct Case {
    FrameKind kind;
    std::uint32_t dark, light;
  };
  const Case cases[] = {{FrameKind::KeyframeIdr, 0xF59E0B, 0xD97706},
                        {FrameKind::PredictedP, 0x38BDF8, 0x0284C7},
                        {FrameKind::BidirectionalB, 0xA78BFA, 0x7C3AED},
                        {FrameKind::ParameterSet, 0x34D399, 0x059669}};
  for (const Case& c : cases) {
    EXPECT_EQ(kind_color(c.kind, d, dark), Color::from_hex(c.dark));
    EXPECT_EQ(kind_color(c.kind, l, light), Color::from_hex(c.light));
  }
  // This kind takes its colour from the theme, while the four above take theirs from the GOP
  // colours.
  EXPECT_EQ(kind_color(FrameKind::AudioOrOther, d, dark), dark.text_muted);
  EXPECT_EQ(d.background, Color::from_hex(0x0B0E13));
  EXPECT_EQ(l.grid, Color::from_hex(0xD6DEE8));
  AccessUnitFrame unit;
  unit.kind = FrameKind::PredictedP;
  unit.gop_corrupted = true;
  // Corruption replaces the kind's colour with a translucent loss red. A loss in the unit itself
  // ranks higher and makes the same red opaque, even with the corrupted flag still set.
  EXPECT_EQ(bar_color(unit, d, dark), Color::from_hex(0xF87171).with_alpha(165));
  unit.local_loss = true;
  EXPECT_EQ(bar_color(unit, d, dark), Color::from_hex(0xF87171));
  EXPECT_EQ(column_tint(d), Color::from_hex(0xF87171).with_alpha(22));
  EXPECT_EQ(selection_color(dark), Color::white());
  EXPECT_EQ(selection_color(light), light.text);
}

TEST(GopChartLayout, InfoLine) {
  const auto catalog = ui::overview::page_texts(orvex::i18n::Language::English);
  AccessUnitFrame unit;
  unit.index = 12;
  unit.kind = FrameKind::PredictedP;
  unit.total_bytes = 3482;
  unit.packet_count = 3;
  unit.offset_ms = 480.4;
  unit.local_loss = true;
  unit.gop_corrupted = true;
  // Loss hides the corruption flag here, as it does for the bar colour. 3482 / 1024 is 3.4 KB, and
  // 480.4 rounds to 480.
  EXPECT_EQ(hover_text(unit, catalog), "Frame #12 [P] · 3.4 KB · 3 RTP pkts · +480 ms · PACKET LOSS");
  unit.local_loss = false;
  unit.offset_ms = 480.5;  // halves away from zero
  // With the loss flag cleared, the corruption text comes through. Rounding ties to even would
  // show +480 here.
  EXPECT_EQ(hover_text(unit, catalog), "Frame #12 [P] · 3.4 KB · 3 RTP pkts · +481 ms · CORRUPTED CASCADE");
  unit.gop_corrupted = false;
  unit.kind = FrameKind::AudioOrOther;
  EXPECT_EQ(hover_text(unit, catalog), "Frame #12 [AU] · 3.4 KB · 3 RTP pkts · +481 ms");
  EXPECT_EQ(kind_label(FrameKind::KeyframeIdr), "IDR");
  EXPECT_EQ(kind_label(FrameKind::ParameterSet), "PS");
  EXPECT_EQ(kind_label(FrameKind::BidirectionalB), "B");
  // The window's end is exclusive but the caption names the last unit shown, so 0 to 40 reads
  // #0..#39.
  EXPECT_EQ(caption_text(window(40, 0, 40), 40, catalog), "Showing frames #0..#39 of 40  (Click any bar to inspect)");
  // A start past the end is moved to the last unit and the empty length is raised to one, so the
  // caption names #39 twice instead of an inverted range.
  EXPECT_EQ(caption_text(window(40, 100, 0), 40, catalog), "Showing frames #39..#39 of 40  (Click any bar to inspect)");
}

}  // namespace
}  // namespace korvane::ui::gop
