/*
 * Checks the widths that tabs and label rows get from measured text, and how the font book elides
 * and wraps a line. Apart from the tab table, each test runs a headless frame and takes its
 * expected widths from the same font book, so no font's metrics are written into the tests.
 */
#include "components/text/text_layout.hpp"

#include <gtest/gtest.h>

#include "../toolkit/headless.hpp"

namespace korvane::orvex {
namespace {

using testing::Headless;

TEST(TabWidth, Table) {
  struct Case {
    float label;
    bool icon;
    float icon_size;
    std::optional<float> badge;
    float expected;
  };
  // A tab is its label plus 20, but at least 52: 40 gives 60, while 20 would give 40 and is raised
  // to 52. Icon and badge add up as 16 + 5 + 40 + 10 + 18 + 20 = 109. A NaN label width must end
  // at the minimum, not spread into the layout.
  const Case cases[] = {
      {40, false, 16, std::nullopt, 60}, {20, false, 16, std::nullopt, 52}, {40, true, 16, 10.0f, 109},
      {NAN, false, 16, std::nullopt, 52},
  };
  for (const Case& c : cases) EXPECT_EQ(tabs::tab_width(c.label, c.icon, c.icon_size, c.badge), c.expected) << c.label;
}

TEST(TabMeasure, UsesLaidOutWidths) {
  Headless h;
  h.frame([](Ui&) {});
  const FontBook& fonts = h.ctx.fonts();
  const TabItem tab{std::string("3"), "Overview", 202, true};
  const TabMeasure m = tabs::measure_item(fonts, tab, FontId::proportional(13), FontId::proportional(11), 16);
  ASSERT_TRUE(m.badge);
  EXPECT_FLOAT_EQ(m.width, 16 + 5 + m.label.size.x + m.badge->size.x + 18 + 20);
  EXPECT_GT(m.label.size.x, 0.0f);
}

TEST(MeasureLabelsWidth, SumsWithPaddingAndGaps) {
  Headless h;
  // The results leave the frame through these locals. "none" starts at -1 so that the 0 expected
  // for an empty list has to come from the call.
  float none = -1, one = 0, five = 0, fallback = 0, w_one = 0, w_five = 0, w_fallback = 0;
  h.frame([&](Ui& ui) {
    ui.edit_style([](Style& s) { s.text_styles[text_style::button] = FontId::proportional(13); });
    const FontBook& f = ui.ctx().fonts();
    none = text_layout::measure_labels_width(ui, {});
    one = text_layout::measure_labels_width(ui, {"File"});
    w_one = f.text_width(FontId::proportional(13), "File");
    five = text_layout::measure_labels_width(ui, {"File", "Stream", "View", "Export", "Help"});
    for (const char* l : {"File", "Stream", "View", "Export", "Help"}) w_five += f.text_width(FontId::proportional(13), l);
    // Without a button entry in the style, measuring falls back to the proportional font at 14
    // points.
    ui.edit_style([](Style& s) { s.text_styles.erase(text_style::button); });
    fallback = text_layout::measure_labels_width(ui, {"File"});
    w_fallback = f.text_width(FontId::proportional(14), "File");
  });
  EXPECT_EQ(none, 0.0f);
  EXPECT_FLOAT_EQ(one, w_one + 14);
  // Each label has 14 of padding and neighbours are 1 apart: 5 * 14 = 70, plus 4 gaps.
  EXPECT_FLOAT_EQ(five, w_five + 70 + 4);
  EXPECT_FLOAT_EQ(fallback, w_fallback + 14);
  EXPECT_GT(w_fallback, w_one);
}

TEST(Elision, CutsAtCharacterBoundariesAndEndsInEllipsis) {
  Headless h;
  h.frame([](Ui&) {});
  const FontBook& f = h.ctx.fonts();
  const FontId font = FontId::proportional(13);
  EXPECT_EQ(f.elide_single_line("short", font, 1000), "short");
  const std::string long_text = "rtsp://camera.local/stream/main";
  const float limit = f.text_width(font, "rtsp://camera") + f.text_width(font, "\u2026");
  const std::string cut = f.elide_single_line(long_text, font, limit);
  EXPECT_EQ(cut, "rtsp://camera\u2026");
  EXPECT_LE(f.text_width(font, cut), limit);
  // Multi-byte characters are never split.
  const std::string cjk = f.elide_single_line("\u6444\u50CF\u673A\u6D41\u5A92\u4F53", font, f.text_width(font, "\u6444\u50CF\u2026"));
  EXPECT_EQ(cjk, "\u6444\u50CF\u2026");
  // Even with no room the ellipsis stays, so the result can be wider than the limit.
  EXPECT_EQ(f.elide_single_line("anything", font, 0), "\u2026");
}

TEST(Wrapping, RowsFitTheWidth) {
  Headless h;
  h.frame([](Ui&) {});
  const FontBook& f = h.ctx.fonts();
  const FontId font = FontId::proportional(13);
  // The limit ends inside "three", so the first row has to break at the space before it, and that
  // space is not part of the row.
  const Galley g = f.layout_wrapped("one two three four five six", font, f.text_width(font, "one two th"));
  ASSERT_GE(g.rows.size(), 3u);
  for (const GalleyRow& row : g.rows) EXPECT_LE(row.width, f.text_width(font, "one two th"));
  EXPECT_EQ(g.text.substr(g.rows[0].begin, g.rows[0].end - g.rows[0].begin), "one two");
  EXPECT_FLOAT_EQ(g.size.y, g.row_height * float(g.rows.size()));
}

}  // namespace
}  // namespace korvane::orvex
