// The sparkline tile, the key/value row, the section heading and the icon button.
#include <gtest/gtest.h>

#include "components/fade/linear_fade.hpp"
#include "components/icon_button/icon_button.hpp"
#include "components/key_value_row/widget.hpp"
#include "components/section_heading/widget.hpp"
#include "components/sparkline/tile.hpp"
#include "theme/color_mix.hpp"
#include "theme/tone_colors.hpp"
#include "widget_frame.hpp"

namespace korvane::orvex {
namespace {

using testing::WidgetFrame;

// Holds what one call painted: a count of area meshes, the length of each polyline in paint order,
// and the dot's centre, which stays empty when no circle was painted.
struct SeriesPaint {
  std::size_t meshes = 0;
  std::vector<std::size_t> lines;  // points per polyline
  std::optional<Vec2> dot;
};

// Records one series and boils its shapes down to the numbers the tests compare. The default rect
// is chosen so that insets of 1.5 at the sides and 2.5 at top and bottom leave a box of 40 × 24.
SeriesPaint paint(std::vector<float> values, Rect rect = Rect::from_min_size({0, 0}, {43, 29})) {
  RecordingPainter p;
  sparkline::paint_series(p.painter(), rect, values, Color::from_hex(0x4F5DF0), true);
  SeriesPaint out;
  out.meshes = p.shapes_of<Mesh>().size();
  for (const auto& path : p.shapes_of<PathShape>()) out.lines.push_back(path.points.size());
  // If several circles were painted, the last one counts as the dot.
  if (const auto dots = p.shapes_of<CircleShape>(); !dots.empty()) out.dot = dots.back().center;
  return out;
}

TEST(SparklineSeries, RunsGapsAndDot) {
  // Inner box 1.5..41.5 × 2.5..26.5: a step of 10 for five values.
  const SeriesPaint gap = paint({0, 10, NAN, 5, 5});
  // The NAN splits the series into two runs, at x 1.5 and 11.5 and at x 31.5 and 41.5. Each run
  // has its own mesh and its own line, so nothing bridges the gap.
  EXPECT_EQ(gap.meshes, 2u);
  EXPECT_EQ(gap.lines, (std::vector<std::size_t>{2, 2}));
  ASSERT_TRUE(gap.dot);
  // The last value, 5, is halfway up the range 0..10: 26.5 - 0.5 × 24 = 14.5.
  EXPECT_EQ(*gap.dot, (Vec2{41.5f, 14.5f}));
  // The first run is a lone point, which makes no line; only the pair after the gap does.
  const SeriesPaint single_first = paint({0, NAN, 5, 5});
  EXPECT_EQ(single_first.lines, (std::vector<std::size_t>{2}));
  EXPECT_TRUE(single_first.dot);
  // The dot marks the newest value, so a NAN at the end means no dot, not one moved back to the
  // last finite value.
  EXPECT_FALSE(paint({0, 10, 5, NAN}).dot);
  // A lone point at the end has no line either, but it still gets the dot at the right edge.
  const SeriesPaint single_last = paint({0, 10, NAN, 5});
  EXPECT_EQ(single_last.lines, (std::vector<std::size_t>{2}));
  ASSERT_TRUE(single_last.dot);
  EXPECT_EQ(single_last.dot->x, 41.5f);
  // Equal values have a range of zero, which cannot be divided by, so they need a height of their
  // own.
  const SeriesPaint flat = paint({3, 3, 3});
  EXPECT_EQ(*flat.dot, (Vec2{41.5f, 14.5f}));  // mid height
  // The range is 6e38, more than a float can hold. Subtracting in float would give infinity and
  // lose the position; the larger value must still land on the top edge.
  const SeriesPaint huge = paint({-3e38f, 3e38f});
  EXPECT_EQ(*huge.dot, (Vec2{41.5f, 2.5f}));
  EXPECT_TRUE(paint({1}).lines.empty());
  // The insets take 3 from the width and 5 from the height, so a side of 2 leaves no inner box and
  // no dot is painted.
  EXPECT_FALSE(paint({1, 2}, Rect::from_min_size({0, 0}, {2, 20})).dot);
  EXPECT_FALSE(paint({1, 2}, Rect::from_min_size({0, 0}, {20, 2})).dot);
  EXPECT_FALSE(paint({NAN, NAN}).dot);
}

TEST(SparklineSeries, AreaFadesToTheBaseline) {
  RecordingPainter p;
  const Color line = Color::from_hex(0x34D399);
  sparkline::paint_series(p.painter(), Rect::from_min_size({0, 0}, {43, 29}), std::vector<float>{0, 10}, line, false);
  const auto meshes = p.shapes_of<Mesh>();
  ASSERT_EQ(meshes.size(), 1u);
  // One segment makes one quad, as two triangles that share the edge 0-2. Vertex 0 has the
  // stronger tint and vertex 2, on the baseline, the weaker one.
  EXPECT_EQ(meshes[0].indices, (std::vector<std::uint32_t>{0, 1, 2, 0, 2, 3}));
  EXPECT_EQ(meshes[0].vertices[0].color, color::linear_multiply(line, 0.11f));
  EXPECT_EQ(meshes[0].vertices[2].color, color::linear_multiply(line, 0.01f));
  EXPECT_EQ(meshes[0].vertices[2].position.y, 26.5f);
  EXPECT_EQ(p.shapes_of<PathShape>()[0].stroke, (Stroke{1.5f, line}));
}

TEST(SparklineTile, SizesColoursAndBadge) {
  const Theme theme = Theme::dark_theme();
  // The content is 30 narrower than the tile but not below 80: 200 gives 170, while 100 would give
  // 70 and is raised to 80.
  EXPECT_EQ(sparkline::content_width(100, 500), 80.0f);
  EXPECT_EQ(sparkline::content_width(200, 500), 170.0f);
  EXPECT_EQ(sparkline::content_min_height(94), 68.0f);
  EXPECT_EQ(sparkline::line_color(theme, Tone::none), theme.accent);
  EXPECT_EQ(sparkline::line_color(theme, Tone::danger), theme.danger);
  WidgetFrame f;
  Response r;
  const std::vector<float> series{1, 3, 2, 5};
  f.frame([&](Ui& ui) {
    Ui row = ui.new_child(UiBuilder{}.with_direction(Direction::left_to_right));
    r = sparkline::show_tile(SparklineTile{.width = 100.0f, .min_height = 94.0f, .badge = "L", .tone = Tone::danger,
                                           .label = "RTP", .value = "1%", .footer = "since start", .series = series, .icon = 81},
                             row);
  });
  // The 80 wide minimum wins over the requested 100: 80 + 30 = 110.
  EXPECT_EQ(r.rect.width(), 110.0f);
  EXPECT_GE(r.rect.height(), 94.0f);
  const auto rects = f.shapes_of<RectShape>();
  ASSERT_GE(rects.size(), 3u);
  // The indices follow paint order: the translucent black rectangle lies beneath the tile's own
  // surface.
  EXPECT_EQ(rects[0].fill, Color::from_rgba_unmultiplied(0, 0, 0, 72));
  EXPECT_EQ(rects[1].fill, theme.surface_raised);
  EXPECT_EQ(rects[1].stroke.color, color::lerp(theme.surface_raised, theme.border, 0.4f));
  EXPECT_EQ(rects[1].radius, CornerRadius::same(10));
  int value_text = 0, badge_text = 0;
  for (const auto& t : f.shapes_of<TextShape>()) {
    // Each match adds one, so a text painted twice fails the test just as a missing one does.
    value_text += t.galley.text == "1%" && t.galley.font.size == 22.0f && t.color == theme.text;
    badge_text += t.galley.text == "L";
  }
  EXPECT_EQ(value_text, 1);
  EXPECT_EQ(badge_text, 1);
  // Relies on the series line being the last path painted in the tile.
  EXPECT_EQ(f.shapes_of<PathShape>().back().stroke.color, theme.danger);
}

TEST(SparklineTile, OneValueDrawsNoBandAndLongFooterIsCut) {
  WidgetFrame f;
  Response one, two;
  const std::vector<float> single{4};
  const std::vector<float> pair{4, 5};
  const std::string footer(300, 'x');
  f.frame([&](Ui& ui) {
    one = sparkline::show_tile(SparklineTile{.label = "A", .value = "1", .series = single}, ui);
    two = sparkline::show_tile(SparklineTile{.label = "A", .value = "1", .footer = footer, .series = pair}, ui);
  }, {200, 600});
  // The second tile has both a footer and a series long enough to draw, so the difference in
  // height covers the two together.
  EXPECT_EQ(two.rect.height() - one.rect.height() > 24.0f, true);
  bool cut = false;
  for (const auto& t : f.shapes_of<TextShape>()) cut |= t.galley.text.ends_with("\u2026");
  EXPECT_TRUE(cut);
}

TEST(KeyValueRow, HeightsColoursAndHairline) {
  for (const bool comfortable : {false, true}) {
    Theme theme = Theme::dark_theme();
    // The density must be set before the frame is built from the theme.
    theme.comfortable_density = comfortable;
    WidgetFrame f(theme);
    Response plain, lined;
    f.frame([&](Ui& ui) {
      plain = key_value_row::show(ui, "Codec", "H.264", false, false);
      // The second row turns both flags on: a monospace value and a hairline.
      lined = key_value_row::show(ui, "SSRC", "0x1F2E", true, true);
    });
    const float h = comfortable ? 30.0f : 26.0f;
    EXPECT_EQ(plain.rect.height(), h);
    // The hairline is laid out as an item of its own, 1 high, so the spacing between items is
    // added as well.
    EXPECT_EQ(lined.rect.height(), h + f.headless.ctx.style()->spacing.item_spacing.y + 1.0f);
    const auto texts = f.shapes_of<TextShape>();
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(texts[0].color, theme.text_muted);
    EXPECT_EQ(texts[1].color, theme.text);
    // The value is aligned right: its left edge plus its text width ends at 600, give or take
    // float rounding.
    EXPECT_NEAR(texts[1].position.x + texts[1].galley.size.x, 600.0f, 1e-3);
    EXPECT_EQ(texts[1].galley.font, FontId::proportional(12.5f));
    EXPECT_EQ(texts[3].galley.font, FontId::monospace(12.5f));
    const auto lines = f.shapes_of<LineShape>();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].stroke, (Stroke{1.0f, color::linear_multiply(theme.border, 0.75f)}));
  }
}

TEST(SectionHeading, Variants) {
  // Upper case has to work on characters, not bytes: ü and the Cyrillic letters take several bytes
  // in UTF-8, and ß grows into SS.
  EXPECT_EQ(section_heading::upper_case("findings \u00FCber stra\u00DFe \u043F\u0430\u043A\u0435\u0442"),
            "FINDINGS \u00DCBER STRASSE \u041F\u0410\u041A\u0415\u0422");
  const Theme theme = Theme::dark_theme();
  // The texts are listed in the order they are painted, each with its font size.
  struct Case {
    SectionHeading heading;
    std::vector<std::pair<std::string, float>> texts;
    bool icon;
    bool rule;
  };
  // The second case sets an icon but expects none, since a prominent heading leaves it out. In the
  // third the title is painted before the subtitle, although the fields are initialised the other
  // way round.
  const Case cases[] = {
      {{.title = "Packets"}, {{"Packets", 15.5f}}, false, false},
      {{.title = "Packets", .icon = 81, .prominent = true}, {{"Packets", 22.0f}}, false, false},
      {{.eyebrow = "wire lab", .subtitle = "RTP only", .title = "Packets", .icon = 81, .divider = true},
       {{"WIRE LAB", 10.5f}, {"Packets", 15.5f}, {"RTP only", 12.5f}}, true, true},
  };
  for (const Case& c : cases) {
    WidgetFrame f(theme);
    f.frame([&](Ui& ui) { section_heading::show(ui, c.heading); });
    const auto texts = f.shapes_of<TextShape>();
    // Stops here on a mismatch, as the loop indexes both lists by the same i.
    ASSERT_EQ(texts.size(), c.texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) {
      EXPECT_EQ(texts[i].galley.text, c.texts[i].first);
      EXPECT_EQ(texts[i].galley.font.size, c.texts[i].second);
    }
    EXPECT_EQ(f.shapes_of<LineShape>().size() == 1, c.rule);
    // An icon may be made of paths, circles or rectangles, so a heading without one must paint
    // none of these.
    EXPECT_EQ(!f.shapes_of<PathShape>().empty() || !f.shapes_of<CircleShape>().empty() || !f.shapes_of<RectShape>().empty(), c.icon);
    if (c.heading.eyebrow) {
      EXPECT_EQ(texts[0].color, theme.accent_strong);
    }
  }
}

TEST(IconButton, SizesRadiiAndSelectedState) {
  struct Case {
    std::uint8_t size;
    bool comfortable;
    Vec2 expected;
    float radius;
  };
  // Size 0 follows the density, 28 or 24. The radius comes from the height alone: 30 × 26 gives 6
  // and 34 × 34 gives 7.
  const Case cases[] = {{0, true, {28, 28}, 6}, {0, false, {24, 24}, 6}, {1, true, {24, 24}, 6},
                        {2, false, {28, 28}, 6}, {3, true, {30, 26}, 6}, {4, true, {34, 34}, 7}};
  for (const Case& c : cases) {
    const IconButtonMetrics m = icon_button::metrics(c.size, c.comfortable);
    EXPECT_EQ(m.size, c.expected);
    EXPECT_EQ(icon_button::corner_radius(m.size.y), c.radius);
  }
  WidgetFrame f;
  Response plain, chosen;
  const FrameOutput out = f.frame([&](Ui& ui) {
    plain = icon_button::show(IconButton{.tooltip = "", .icon = 76, .dot = 4}, ui);
    chosen = icon_button::show(IconButton{.tooltip = "Pin", .icon = 76, .selected = true}, ui);
  });
  // With selected unset the button reports no toggle state at all, which differs from reporting
  // false.
  EXPECT_FALSE(out.access_tree.find(plain.id)->toggled.has_value());
  EXPECT_EQ(out.access_tree.find(plain.id)->label, "");
  EXPECT_EQ(out.access_tree.find(chosen.id)->toggled, std::optional<bool>(true));
  const auto circles = f.shapes_of<CircleShape>();
  ASSERT_GE(circles.size(), 2u);
  bool ring = false, dot = false;
  // The icon may add circles too, so the ring and the dot are searched for by radius and fill, not
  // by index.
  for (const auto& c : circles) {
    ring |= c.radius == 4.0f && c.fill == f.theme().surface;
    dot |= c.radius == 2.75f && c.fill == f.theme().danger;
  }
  EXPECT_TRUE(ring && dot);
  bool selected_fill = false;
  for (const auto& r : f.shapes_of<RectShape>()) selected_fill |= r.fill == theme::tone_colors(f.theme(), ButtonVariant::Ghost, true).fill;
  EXPECT_TRUE(selected_fill);
}

TEST(IconButton, GhostFadesInAndPressLightensOnDark) {
  WidgetFrame f;
  Response r;
  auto draw = [&](Ui& ui) { r = icon_button::show(IconButton{.tooltip = "Close", .icon = 76}, ui); };
  f.frame(draw);
  // At rest a ghost button has no background rectangle.
  EXPECT_TRUE(f.shapes_of<RectShape>().empty());
  f.headless.move_to({10, 10});
  // One frame would catch the fade partway; twelve let it reach the exact hover fill compared
  // below.
  for (int i = 0; i < 12; ++i) f.frame(draw);
  const ToneColors ghost = theme::tone_colors(f.theme(), ButtonVariant::Ghost, false);
  ASSERT_EQ(f.shapes_of<RectShape>().size(), 1u);
  EXPECT_EQ(f.shapes_of<RectShape>()[0].fill, ghost.hover_fill);
  f.headless.press({10, 10});
  f.frame(draw);
  // The pressed colour is mixed from the full hover fill, so this holds only once the fade has
  // ended.
  EXPECT_EQ(f.shapes_of<RectShape>()[0].fill, color::mix_toward_white_or_black(ghost.hover_fill, false, 0.08f));
}

}  // namespace
}  // namespace korvane::orvex
