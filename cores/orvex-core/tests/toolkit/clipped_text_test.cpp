/*
 * Checks the detection of texts that are visibly cut off by their clip rectangle, first as a pure
 * rectangle test and then through the list each frame returns. Text that is fully visible or fully
 * hidden does not count, and neither does text that merely scrolls across the top or bottom of a
 * viewport. The list belongs to one frame and starts empty in the next.
 */
#include "toolkit/clipped_text.hpp"

#include <gtest/gtest.h>

#include "headless.hpp"
#include "toolkit/layers.hpp"

namespace korvane::orvex {
namespace {

using testing::Headless;

TEST(ClippedText, CutMeansPartlyOutsideTheClip) {
  const Rect clip{{0, 0}, {100, 20}};
  struct Case {
    const char* what;
    Rect text;
    Rect viewport;
    bool cut;
  };
  // An unbounded viewport shares no edge with the clip, so no overhang is excused as scrolling.
  const Rect none = Rect::everything();
  // The clip spans 100 by 20. A right edge at 100.5 is within tolerance, one at 130 is cut.
  // Overhang at the top or bottom is excused where the clip edge is also the viewport's edge, as
  // at y = 20 in the first scrolling case; overhang at the sides is not.
  const Case cases[] = {
      {"inside", {{10, 3}, {90, 17}}, none, false},
      {"half a pixel over, as rounding leaves it", {{10, 3}, {100.5f, 17}}, none, false},
      {"past the right edge", {{10, 3}, {130, 17}}, none, true},
      {"before the left edge", {{-20, 3}, {50, 17}}, none, true},
      {"below a row that is too low", {{10, 10}, {50, 24}}, none, true},
      {"wholly outside", {{120, 3}, {160, 17}}, none, false},
      {"at a scrolling viewport's bottom", {{10, 10}, {50, 24}}, Rect{{0, -200}, {100, 20}}, false},
      {"at a scrolling viewport's top", {{10, -4}, {50, 10}}, Rect{{0, 0}, {100, 400}}, false},
      {"across a viewport's side", {{10, 3}, {130, 17}}, Rect{{0, 0}, {100, 20}}, true},
  };
  for (const Case& c : cases) EXPECT_EQ(is_cut_by_clip(c.text, clip, c.viewport), c.cut) << c.what;
}

TEST(ClippedText, FramesRecordTextsDrawnCutAndNotElidedOnes) {
  Headless h;
  const FontId font = FontId::proportional(14.0f);
  const std::string long_text = "Дополнительный поток";
  const FrameOutput out = h.frame([&](Ui& ui) {
    // The clip covers x from 10 to 50 and y from 10 to 40. The full text overruns its right side,
    // the elided one is shortened to those 40 points, and the one at y = 200 lies wholly outside,
    // so one record remains.
    const Painter narrow = ui.painter().with_clip_rect(Rect::from_min_size({10, 10}, {40, 30}));
    narrow.text({10, 12}, {0, 0}, long_text, font, Color::white());
    const std::string elided = ui.ctx().fonts().elide_single_line(long_text, font, 40.0f);
    narrow.text({10, 24}, {0, 0}, elided, font, Color::white());
    narrow.text({10, 200}, {0, 0}, "scrolled away", font, Color::white());
  });
  ASSERT_EQ(out.clipped_texts.size(), 1u);
  EXPECT_EQ(out.clipped_texts[0].text, long_text);
  EXPECT_EQ(out.clipped_texts[0].clip, Rect::from_min_size({10, 10}, {40, 30}));
  EXPECT_TRUE(log_line(out.clipped_texts[0]).starts_with(long_text + "\t10,12,")) << log_line(out.clipped_texts[0]);

  // The next frame starts a new list.
  EXPECT_TRUE(h.frame([](Ui&) {}).clipped_texts.empty());
}

TEST(ClippedText, RowsAtAScrollAreasEdgeAreNotCutButRowsUnderItsBarAre) {
  Headless h;
  const FontId font = FontId::proportional(14.0f);
  const auto rows = [&](Ui& ui, float text_x) {
    ScrollAreaOptions options;
    options.id_salt = "rows";
    options.max_height = 50.0f;
    options.always_show_bar = true;
    vertical_scroll_area(ui, options, [&](Ui& inner) {
      // Ten rows of 14 points need at least 140, while the area shows at most 50, so the list runs
      // on past the bottom edge.
      for (int i = 0; i < 10; ++i) {
        const Rect row = inner.allocate_exact_size({inner.available_size().x, 14.0f}, Sense::hover()).rect;
        inner.painter().text({row.min.x + text_x, row.min.y}, {0, 0}, "row", font, Color::white());
      }
    });
  };
  const Vec2 size{200, 100};
  const auto frame_with = [&](float text_x) {
    return h.frame([&](Ui& ui) {
      // A fixed width of 200 gives the text offset of 185 its meaning: it starts 15 points from
      // the right edge.
      Ui box = ui.new_child(UiBuilder().with_max_rect(Rect::from_min_size({0, 0}, size)));
      rows(box, text_x);
    });
  };
  EXPECT_TRUE(frame_with(0.0f).clipped_texts.empty());
  // "row" pushed under the scroll bar at the right edge is cut by the area's inner clip.
  EXPECT_FALSE(frame_with(185.0f).clipped_texts.empty());
}

}  // namespace
}  // namespace korvane::orvex
