/*
 * Tests the paint helpers by recording the shapes they emit instead of drawing them. A recording
 * painter keeps the shapes in paint order, and the tests read them back by type or by index, so
 * both the order and the number of shapes matter. Helpers that lay out text or need a region run
 * inside a headless frame, which supplies the fonts. Colours, widths and radii are written out as
 * expected values, so a change to the look has to be made here as well.
 */
#include "components/paint/paint_helpers.hpp"

#include <gtest/gtest.h>

#include "../toolkit/headless.hpp"
#include "toolkit/recording_painter.hpp"

namespace korvane::orvex {
namespace {

using testing::Headless;

TEST(VerticalGradient, RowCounts) {
  struct Case {
    Rect rect;
    CornerRadius radius;
    std::size_t rows;
  };
  const Case cases[] = {
      {Rect::from_min_size({0, 0}, {100, 20}), CornerRadius::same(12), 17},  // arcs meet at the centre
      {Rect::from_min_size({0, 0}, {100, 20}), CornerRadius::same(0), 33},   // straight sides
      {Rect::from_min_size({0, 0}, {100, 0.9f}), CornerRadius::same(0), 2},  // too low for middle rows
  };
  for (const Case& c : cases) EXPECT_EQ(paint::gradient_rows(c.rect, c.radius).size(), c.rows) << c.rect.height();
}

TEST(VerticalGradient, MeshShape) {
  RecordingPainter p;
  const Rect rect = Rect::from_min_size({10, 10}, {100, 20});
  paint::vertical_gradient_rect(p.painter(), rect, CornerRadius::same(12), Color::from_hex(0x000000), Color::from_hex(0xFFFFFF));
  const auto meshes = p.shapes_of<Mesh>();
  ASSERT_EQ(meshes.size(), 1u);
  const Mesh& mesh = meshes[0];
  // 17 rows with a left and a right vertex each make 34, and the 16 bands between them take two
  // triangles, or six indices, each.
  EXPECT_EQ(mesh.vertices.size(), 34u);
  EXPECT_EQ(mesh.indices.size(), 16u * 6u);
  EXPECT_EQ(mesh.vertices.front().color, Color::from_hex(0x000000));
  EXPECT_EQ(mesh.vertices.back().color, Color::from_hex(0xFFFFFF));
  EXPECT_EQ(mesh.vertices.front().position.x, rect.left() + 10);  // radii limited to half the height
  // Vertices 0 and 1 are the top row and 2 and 3 the next one, so the two triangles of a band
  // share the diagonal from 0 to 3.
  EXPECT_EQ(std::vector<std::uint32_t>(mesh.indices.begin(), mesh.indices.begin() + 6), (std::vector<std::uint32_t>{0, 1, 3, 0, 3, 2}));
}

// A rectangle only 0.4 high paints nothing, and two equal colours need no gradient, so one plain
// filled rectangle replaces the mesh.
TEST(VerticalGradient, DegenerateCases) {
  RecordingPainter low;
  paint::vertical_gradient_rect(low.painter(), Rect::from_min_size({0, 0}, {50, 0.4f}), {}, Color::black(), Color::white());
  EXPECT_TRUE(low.shapes().empty());
  RecordingPainter equal;
  paint::vertical_gradient_rect(equal.painter(), Rect::from_min_size({0, 0}, {50, 20}), CornerRadius::same(4), Color::white(), Color::white());
  ASSERT_EQ(equal.shapes_of<RectShape>().size(), 1u);
  EXPECT_EQ(equal.shapes_of<RectShape>()[0].fill, Color::white());
}

TEST(HaloRect, OuterBandAndInnerRing) {
  RecordingPainter p;
  const Rect rect = Rect::from_min_size({0, 0}, {80, 28});
  paint::halo_rect(p.painter(), rect, CornerRadius::from_bytes({255, 5, 254, 0}), Color::from_hex(0x4F5DF0));
  const auto rects = p.shapes_of<RectShape>();
  ASSERT_EQ(rects.size(), 2u);
  EXPECT_EQ(rects[0].rect, rect.expand(1.5f));
  // The band lies outside the rectangle, so its corners are rounder: each radius comes out 2
  // larger and stops at 255, so 5 becomes 7, 0 becomes 2 and 254 becomes 255.
  EXPECT_EQ(rects[0].radius, (CornerRadius{255, 7, 255, 2}));
  EXPECT_EQ(rects[0].stroke.width, 3.0f);
  EXPECT_EQ(rects[0].stroke_kind, StrokeKind::outside);
  EXPECT_EQ(rects[0].stroke.color, Color::from_rgba_unmultiplied(0x4F, 0x5D, 0xF0, 44));
  // The inner ring is painted after the band, half as wide and in the full colour, where the band
  // has an alpha of only 44.
  EXPECT_EQ(rects[1].stroke.width, 1.5f);
  EXPECT_EQ(rects[1].stroke_kind, StrokeKind::inside);
  EXPECT_EQ(rects[1].stroke.color, Color::from_hex(0x4F5DF0));
}

TEST(AccentOverlay, WithoutCaptionPaintsThreeShapes) {
  RecordingPainter p;
  paint::accent_overlay(p.painter(), Rect::from_min_size({0, 0}, {400, 300}), CornerRadius::same(10), true,
                        Color::from_hex(0x4F5DF0), "");
  // The translucent dark fill comes first, the mesh lies over it, and the accent outline is
  // painted last so that nothing covers it.
  const auto shapes = p.shapes();
  ASSERT_EQ(shapes.size(), 3u);
  EXPECT_EQ(std::get<RectShape>(shapes[0].shape).fill, Color::from_rgba_unmultiplied(11, 13, 18, 172));
  EXPECT_TRUE(std::holds_alternative<Mesh>(shapes[1].shape));
  EXPECT_EQ(std::get<RectShape>(shapes[2].shape).stroke.color, Color::from_rgba_unmultiplied(0x4F, 0x5D, 0xF0, 110));
}

TEST(AccentOverlay, CaptionPillLightTheme) {
  Headless h;
  std::vector<RecordedShape> shapes;
  h.frame([&](Ui& ui) {
    // The recorder needs the frame's fonts to lay out the caption. It ends with the lambda, so the
    // shapes are copied out before that.
    RecordingPainter p(&ui.ctx().fonts());
    paint::accent_overlay(p.painter(), Rect::from_min_size({0, 0}, {400, 300}), CornerRadius::same(10), false,
                          Color::from_hex(0x4353FF), "Drop to open");
    shapes = p.shapes();
  });
  // A caption adds four shapes to the three of the plain overlay, with the shadow below the pill
  // and the text on top.
  ASSERT_EQ(shapes.size(), 7u);
  const auto shadow = std::get<RectShape>(shapes[3].shape);
  EXPECT_EQ(shadow.blur_width, 36.0f);
  EXPECT_EQ(shadow.fill, Color::from_rgba_unmultiplied(0, 0, 0, 36));
  const auto pill = std::get<RectShape>(shapes[4].shape);
  EXPECT_EQ(pill.rect.center(), (Vec2{200.0f, 150.0f}));
  EXPECT_EQ(pill.fill, Color::from_rgba_unmultiplied(255, 255, 255, 248));
  const auto caption = std::get<TextShape>(shapes[6].shape);
  EXPECT_EQ(caption.color, Color::from_hex(0x181C24));
  // The pill is sized from the laid-out text: 20 on the left and right and 11 above and below.
  EXPECT_NEAR(pill.rect.width(), caption.galley.size.x + 40.0f, 1e-3);
  EXPECT_NEAR(pill.rect.height(), caption.galley.size.y + 22.0f, 1e-3);
}

TEST(CardHaloAndTint, HaloAndEdge) {
  Headless h;
  std::vector<RectShape> shapes, hidden;
  h.frame([&](Ui& ui) {
    RecordingPainter p(&ui.ctx().fonts(), ui.clip_rect());
    // A region built by hand on the recorder's painter, with the id, rectangle and style of the
    // real one, so what the helper paints in it ends up in the recorder.
    Ui region(ui.ctx(), ui.id(), ui.max_rect(), p.painter(), ui.shared_style(), &ui);
    const Theme theme = Theme::dark_theme();
    const Rect rect = Rect::from_min_size({10, 10}, {100, 60});
    paint::card_halo_and_tint(region, rect, CornerRadius::from_bytes({254, 10, 10, 10}), theme, true,
                              Color::from_hex(0x34D399));
    shapes = p.shapes_of<RectShape>();
    RecordingPainter off(&ui.ctx().fonts(), ui.clip_rect());
    Ui far(ui.ctx(), ui.id(), ui.max_rect(), off.painter(), ui.shared_style(), &ui);
    // This card lies far outside the clip rectangle, so nothing at all may be painted for it.
    paint::card_halo_and_tint(far, Rect::from_min_size({5000, 5000}, {10, 10}), {}, theme, true, std::nullopt);
    hidden = off.shapes_of<RectShape>();
  });
  ASSERT_EQ(shapes.size(), 2u);
  // The halo's radii also grow by 2 and stop at 255: 254 becomes 255 and 10 becomes 12.
  EXPECT_EQ(shapes[0].radius.nw, 255.0f);
  EXPECT_EQ(shapes[0].radius.ne, 12.0f);
  EXPECT_EQ(shapes[0].stroke.width, 2.5f);
  EXPECT_EQ(shapes[0].stroke_kind, StrokeKind::outside);
  EXPECT_EQ(shapes[0].stroke.color, Color::from_rgba_unmultiplied(0x4F, 0x5D, 0xF0, 36));
  // The colour passed in tints only the inner edge, scaled to 0.42; the halo outside it has a
  // colour of its own.
  EXPECT_EQ(shapes[1].stroke.color, Color::from_hex(0x34D399).scaled(0.42f));
  EXPECT_EQ(shapes[1].stroke_kind, StrokeKind::inside);
  EXPECT_TRUE(hidden.empty());
}

TEST(TitleBarColors, FollowTheInstalledTheme) {
  Headless h;
  // The theme has to be installed on the context first, because style_colors is given only the
  // context. No frame is needed in between.
  theme::install(Theme::light_theme(), h.ctx);
  const TitleBarColors c = window_chrome::style_colors(h.ctx);
  const Theme t = Theme::light_theme();
  EXPECT_EQ(c.background, t.background);
  EXPECT_EQ(c.text, t.text);
  EXPECT_EQ(c.weak_text, t.text_muted);
  EXPECT_EQ(c.accent, t.accent);
  EXPECT_EQ(c.border, t.border);
}

}  // namespace
}  // namespace korvane::orvex
