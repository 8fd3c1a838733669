/*
 * Checks the progress bar from its pure helpers up to the shapes it paints. The helpers give the
 * percent text, the clamped height and the covered part of the track as a pair of fractions. The
 * widget tests run busy_indicator::show in a 300-wide WidgetFrame and read back the shapes of the
 * last frame, where paint order matters: track, glow, fill, then the sheen. State carries over
 * between frames of one WidgetFrame, so the gliding test keeps its frame while the edge cases take
 * a new one each.
 */
#include "components/busy_indicator/widget.hpp"

#include <gtest/gtest.h>

#include "components/fade/linear_fade.hpp"
#include "i18n/active_language.hpp"
#include "theme/color_mix.hpp"
#include "widget_frame.hpp"

namespace korvane::orvex {
namespace {

using i18n::Language;
using testing::WidgetFrame;

TEST(BusyIndicatorPercent, PerLanguage) {
  struct Case {
    float fraction;
    Language language;
    const char* text;
  };
  // German, French, Spanish and Russian put a no-break space before the sign, the others here do
  // not. Halves round up, so 0.125 gives 12.5 and then 13. Negative fractions show as 0, but those
  // above 1 are not capped: 1.5 reads 150%.
  const Case cases[] = {
      {0.5f, Language::English, "50%"},        {0.5f, Language::German, "50\u00A0%"},
      {0.5f, Language::French, "50\u00A0%"},   {0.5f, Language::Spanish, "50\u00A0%"},
      {0.5f, Language::Russian, "50\u00A0%"},  {0.5f, Language::Japanese, "50%"},
      {0.5f, Language::Portuguese, "50%"},     {0.5f, Language::Unset, "50%"},
      {0.125f, Language::English, "13%"},      {0.125f, Language::German, "13\u00A0%"},
      {0.002f, Language::English, "0%"},       {1.5f, Language::English, "150%"},
      {-0.3f, Language::English, "0%"},        {1.0f, Language::Korean, "100%"},
  };
  for (const Case& c : cases) EXPECT_EQ(busy_indicator::percent_text(c.fraction, c.language), c.text) << c.fraction;
}

TEST(BusyIndicatorHeight, Setter) {
  struct Case {
    float set, expected;
  };
  // Finite heights are held between 3 and 14. NaN and infinity both give 6, so infinity does not
  // end up at the upper bound.
  const Case cases[] = {{2, 3}, {20, 14}, {7, 7}, {NAN, 6}, {INFINITY, 6}};
  for (const Case& c : cases) EXPECT_EQ(BusyIndicator{}.set_height(c.set).height, c.expected) << c.set;
}

TEST(BusyIndicatorSpan, DeterminateAndIndeterminate) {
  // A determinate span starts at 0 and its end is capped, so 1.4 covers exactly the whole track.
  EXPECT_EQ(busy_indicator::covered_span(false, 1.4f, 0, false), (std::pair{0.0f, 1.0f}));
  EXPECT_EQ(busy_indicator::covered_span(true, 0, 0.0f, false), (std::pair{0.0f, 0.0f}));
  // With the last argument true the phase of 0.9 has no effect: the segment rests in the middle,
  // 0.3 of the track wide.
  const auto still = busy_indicator::covered_span(true, 0, 0.9f, true);
  EXPECT_FLOAT_EQ(still.first, 0.35f);
  EXPECT_FLOAT_EQ(still.second, 0.65f);
  // Near the end of a sweep the segment runs off the track, and its end is cut at 1.
  const auto late = busy_indicator::covered_span(true, 0, 0.99f, false);
  EXPECT_FLOAT_EQ(late.second, 1.0f);
}

TEST(BusyIndicator, GermanHeaderRowTrackAndFill) {
  WidgetFrame f;
  // The language belongs to the context, so it has to be set before the frame that formats the
  // percentage.
  i18n::set_active_language(f.headless.ctx, Language::German);
  BusyIndicator options{.label = "Probing", .fraction = 0.5f, .tone = Tone::danger};
  options.set_height(7);
  Response r;
  const FrameOutput out = f.frame([&](Ui& ui) { r = busy_indicator::show(ui, options); }, {300, 100});
  const auto texts = f.shapes_of<TextShape>();
  ASSERT_EQ(texts.size(), 2u);
  // The percentage is painted before the label, hence index 0, and its right edge meets the end of
  // the 300-wide row.
  EXPECT_EQ(texts[0].galley.text, "50\u00A0%");
  EXPECT_EQ(texts[0].color, f.theme().text_muted);
  EXPECT_NEAR(texts[0].position.x + texts[0].galley.size.x, 300.0f, 1e-3);
  EXPECT_EQ(texts[1].galley.text, "Probing");
  const auto rects = f.shapes_of<RectShape>();
  ASSERT_EQ(rects.size(), 5u);  // track, glow, fill (the target at once in the first frame), sheen band and edge
  EXPECT_EQ(rects[0].rect, Rect::from_min_size({0, 21}, {300, 7}));  // a 16-high row, 5 apart
  // Half of the height 7 is 3.5, and the corner comes out as the whole number 4.
  EXPECT_EQ(rects[0].radius, CornerRadius::same(4));
  EXPECT_EQ(rects[0].fill, color::lerp(f.theme().surface, f.theme().border, 0.42f));
  EXPECT_EQ(rects[1].fill, color::linear_multiply(f.theme().danger, 0.18f));
  EXPECT_EQ(rects[2].fill, f.theme().danger);
  EXPECT_EQ(rects[2].rect.width(), 150.0f);
  EXPECT_EQ(r.rect.height(), 28.0f);
  bool found = false;
  for (const AccessNode* node : out.access_tree.nodes()) {
    if (node->role == AccessRole::progress_indicator) {
      found = true;
      // The accessible value is in percent, not the 0 to 1 fraction, and the node is named by the
      // label.
      EXPECT_EQ(node->numeric_value, std::optional<double>(50.0));
      EXPECT_EQ(node->label, "Probing");
    }
  }
  EXPECT_TRUE(found);
}

TEST(BusyIndicator, FillGlidesLinearlyWhileThePercentJumps) {
  WidgetFrame f;
  BusyIndicator options{.fraction = 0.2f};
  // Reads the most recent frame, so it must be called after the frame it is meant to measure.
  // Index 2 holds only while a glow is painted under the fill.
  auto track_fill = [&] {
    const auto rects = f.shapes_of<RectShape>();
    return rects[2].rect.width() / 300.0f;  // track, glow, fill
  };
  f.frame([&](Ui& ui) { busy_indicator::show(ui, options); }, {300, 100});
  options.fraction = 0.8f;
  // Set after the first frame, which places the fill at 0.2 at once; the longer step then lets a
  // few frames cover the whole glide.
  f.headless.step = 0.07f;
  f.frame([&](Ui& ui) { busy_indicator::show(ui, options); }, {300, 100});
  EXPECT_EQ(f.shapes_of<TextShape>()[0].galley.text, "80%");
  f.frame([&](Ui& ui) { busy_indicator::show(ui, options); }, {300, 100});
  // Halfway from 0.2 to 0.8, although the text has read 80% since the frame before.
  EXPECT_NEAR(track_fill(), 0.5f, 0.02f);
  f.frame([&](Ui& ui) { busy_indicator::show(ui, options); }, {300, 100});
  f.frame([&](Ui& ui) { busy_indicator::show(ui, options); }, {300, 100});
  EXPECT_NEAR(track_fill(), 0.8f, 1e-4);
}

TEST(BusyIndicator, EdgeCases) {
  struct Case {
    BusyIndicator options;
    bool reduced_motion;
    std::size_t texts;
    std::size_t rects;
  };
  // The counts follow from the paint order: 1 is the bare track, 2 adds the fill, 3 adds the glow,
  // and 5 adds the two sheen shapes. An indeterminate bar has no text unless a value is given.
  const Case cases[] = {
      {{.fraction = 0.0f}, false, 1, 1},                                   // no fill
      {{.fraction = 0.002f}, false, 1, 3},                                 // a dot, glow, no sheen
      {{.fraction = 1.0f}, false, 1, 3},                                   // full, no sheen
      {{.fraction = 0.5f, .height = 4.0f}, true, 1, 2},                    // no glow under 5, no sheen
      {{.fraction = 0.5f}, false, 1, 5},                                   // glow, fill, band, leading edge
      {{.indeterminate = true}, false, 0, 1},                              // no percentage, segment not yet in
      {{.value = "3 of 9", .indeterminate = true}, true, 1, 3},            // still segment at 35–65 %
      {{.fraction = 0.5f, .show_percent = false}, false, 0, 5},
  };
  for (const Case& c : cases) {
    Theme theme = Theme::dark_theme();
    theme.reduced_motion = c.reduced_motion;
    // A new frame for each case keeps an earlier fill from gliding into this one.
    WidgetFrame f(theme);
    f.frame([&](Ui& ui) { busy_indicator::show(ui, c.options); }, {300, 100});
    EXPECT_EQ(f.shapes_of<TextShape>().size(), c.texts) << c.options.fraction;
    EXPECT_EQ(f.shapes_of<RectShape>().size(), c.rects) << c.options.fraction << " " << c.options.indeterminate;
  }
  WidgetFrame dot;
  dot.frame([&](Ui& ui) { busy_indicator::show(ui, BusyIndicator{.fraction = 0.002f}); }, {300, 100});
  // 0.002 of 300 would be 0.6 wide, so the fill is raised to a visible minimum of 6.
  EXPECT_EQ(dot.shapes_of<RectShape>().back().rect.width(), 6.0f);
  Theme still = Theme::dark_theme();
  still.reduced_motion = true;
  WidgetFrame seg(still);
  seg.frame([&](Ui& ui) { busy_indicator::show(ui, BusyIndicator{.indeterminate = true, .show_percent = false}); }, {300, 100});
  const auto rects = seg.shapes_of<RectShape>();
  ASSERT_EQ(rects.size(), 3u);
  // The resting segment from 0.35 to 0.65 of 300 starts at 105 and is 90 wide.
  EXPECT_NEAR(rects[2].rect.left(), 105.0f, 1e-3);
  EXPECT_NEAR(rects[2].rect.width(), 90.0f, 1e-3);
}

}  // namespace
}  // namespace korvane::orvex
