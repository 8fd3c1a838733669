/*
 * Checks the arithmetic behind the GOP X-ray page: chart height, zoom choices, paging, the extract
 * button and the legend. A zoom value becomes a window length, from which paging derives the step
 * and the last allowed start. The start then moves through the next and previous helpers, which
 * keep it between zero and that last start. The tests chain these calls as the page would, feeding
 * each returned start into the next call.
 */
#include <gtest/gtest.h>

#include "services/i18n/app_catalog.hpp"
#include "ui/gop/xray_figures.hpp"

namespace korvane::ui::gop {
namespace {

orvex::i18n::Catalog english() { return services::i18n::app_catalog(orvex::i18n::Language::English); }

TEST(XrayLayout, ChartHeight) {
  struct Case { float available; float height; };
  // Height follows the available space between the limits 112 and 170. 600 gives 126, a ratio of
  // 0.21; at that ratio 533 comes to 111.93 and 810 to 170.1, right at the two limits.
  for (const Case c : {Case{300, 112}, Case{533, 112}, Case{600, 126}, Case{810, 170}, Case{1200, 170}}) {
    SCOPED_TRACE(c.available);
    EXPECT_EQ(chart_height(c.available), c.height);
  }
}

TEST(XrayWindow, LengthFromZoom) {
  struct Case { std::uint64_t zoom, units, length; };
  // The zoom is cut to the unit count first and raised to 16 afterwards, so zoom 64 over 10 units
  // gives 16, more than there are units.
  for (const Case c : {Case{8, 300, 16}, Case{24, 24, 24}, Case{64, 10, 16}, Case{128, 300, 128}, Case{300, 300, 300}}) {
    SCOPED_TRACE(c.zoom);
    EXPECT_EQ(chart_window_length(c.zoom, c.units), c.length);
  }
}

TEST(XrayZoom, OptionsBelowTheUnitCountThenAll) {
  const auto catalog = english();
  std::vector<std::string> labels;
  for (const auto& option : zoom_options(25)) labels.push_back(zoom_label(option, catalog));
  EXPECT_EQ(labels, (std::vector<std::string>{"24f", "All (25f)"}));
  labels.clear();
  for (const auto& option : zoom_options(300)) labels.push_back(zoom_label(option, catalog));
  EXPECT_EQ(labels, (std::vector<std::string>{"24f", "48f", "96f", "128f", "All (300f)"}));
  // A fixed zoom must be below the unit count, so 96 units offer 24, 48 and All, but not 96.
  EXPECT_EQ(zoom_options(96).size(), 3u);
}

TEST(XrayZoom, StartKeptUnlessTheWindowRunsPastTheEnd) {
  // The last start that fills the window is 300 - 128 = 172, so 200 is pulled back to it.
  EXPECT_EQ(start_after_zoom(200, 300, 128), 172u);
  EXPECT_EQ(start_after_zoom(100, 300, 128), 100u);
  EXPECT_EQ(start_after_zoom(100, 300, 300), 0u);
}

TEST(XrayPaging, TwentyFiveUnitsZoom24) {
  // The step is half the window, and the last start is 25 - 24 = 1.
  const Paging p = paging(25, 24);
  EXPECT_EQ(p.window, 24u);
  EXPECT_EQ(p.step, 12u);
  EXPECT_EQ(p.last_start, 1u);
  EXPECT_TRUE(p.shown());
  EXPECT_FALSE(prev_enabled(0));
  EXPECT_TRUE(next_enabled(0, p));
  EXPECT_EQ(position_text(0, p, 25), "#0\u2013#23 / 25");
  // A full step would land on 12, so the start stops at 1. Going back would fall below zero and
  // stops at 0.
  const std::uint64_t next = start_after_next(0, p);
  EXPECT_EQ(next, 1u);
  EXPECT_EQ(position_text(next, p, 25), "#1\u2013#24 / 25");
  EXPECT_FALSE(next_enabled(next, p));
  EXPECT_TRUE(prev_enabled(next));
  EXPECT_EQ(start_after_prev(next, p), 0u);
}

TEST(XrayPaging, ThreeHundredUnitsStepBy64UpTo172) {
  const Paging p = paging(300, 128);
  std::vector<std::uint64_t> starts{0};
  while (next_enabled(starts.back(), p)) starts.push_back(start_after_next(starts.back(), p));
  // The final step would reach 192 and is cut to 172, where next_enabled turns false and ends the
  // loop.
  EXPECT_EQ(starts, (std::vector<std::uint64_t>{0, 64, 128, 172}));
  // Going back subtracts the full step, 172 - 64 = 108, and so does not retrace the starts of the
  // way forward.
  EXPECT_EQ(start_after_prev(172, p), 108u);
  EXPECT_EQ(start_after_prev(30, p), 0u);
}

TEST(XrayPaging, AllHidesPaging) {
  // Paging is hidden when the window covers the whole stream.
  EXPECT_FALSE(paging(300, 300).shown());
  EXPECT_EQ(paging(300, 4).window, 16u) << "a zoom below 16 counts as 16";
  EXPECT_TRUE(paging(300, 4).shown());
}

TEST(XrayExtract, LabelAndEnabledState) {
  const auto catalog = english();
  EXPECT_EQ(extract_label(catalog, "h264"), "Extract Raw Annex-B (.h264)");
  EXPECT_EQ(extract_label(catalog, "h265"), "Extract Raw Annex-B (.h265)");
  EXPECT_FALSE(extract_enabled(0));
  EXPECT_TRUE(extract_enabled(1));
}

TEST(XrayLegend, FiveKindColoursInOrder) {
  const GopColors colors = gop_colors(true);
  const auto items = legend(colors);
  // The legend's order is fixed: IDR first, parameter sets at index 3, loss last.
  EXPECT_EQ(items[0].colour, colors.idr);
  EXPECT_EQ(items[4].colour, colors.loss);
  EXPECT_EQ(english().lookup(items[3].key), "SPS / PPS / VPS");
}

}  // namespace
}  // namespace korvane::ui::gop
