/*
 * Records the shapes that icon painting emits and compares their kind, order, geometry and colour
 * with values worked out from a 20-unit design box, without rendering pixels. Most tests call
 * paint() through a helper that returns the recording; others build an IconCanvas by hand to reach
 * the block painters and stroke primitives directly. Shapes are often picked by position, so the
 * order in which an icon paints its parts is part of what is checked. A translucent icon is
 * recorded as one group, which has to be unwrapped before its parts can be compared with those of
 * an opaque one.
 */
#include "icons/paint.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "toolkit/recording_painter.hpp"

namespace korvane::orvex::icons {
namespace {

const Color kOpaque = Color::from_rgb(30, 40, 50);
// Premultiplied, so the channels are about half those of kOpaque: 30 × 128 / 255 is 15. Undoing
// the alpha leads back to 30, 40, 50.
const Color kTranslucent = Color::from_rgba_premultiplied(15, 20, 25, 128);

std::vector<RecordedShape> paint_recorded(IconId id, Rect rect, Color colour = kOpaque) {
  RecordingPainter recorder;
  paint(id, recorder.painter(), rect, colour);
  return recorder.shapes();
}

// The shapes of an icon painted in a translucent colour, taken out of the group that fades them.
std::vector<RecordedShape> group_members(const std::vector<RecordedShape>& painted) {
  // Anything but a lone group is passed through unchanged, so a test can run the same checks on
  // opaque and translucent recordings.
  if (painted.size() != 1 || !std::holds_alternative<GroupShape>(painted[0].shape)) return painted;
  std::vector<RecordedShape> members;
  for (const Shape& shape : std::get<GroupShape>(painted[0].shape).shapes) members.push_back({shape, painted[0].clip});
  return members;
}

// The colour at full alpha.
Color opaque(Color colour) {
  // The packed value holds red in its lowest byte and alpha in its highest; the casts keep one
  // byte each and the alpha is dropped.
  const std::uint32_t c = colour.to_imgui();
  return Color::from_rgb(std::uint8_t(c), std::uint8_t(c >> 8), std::uint8_t(c >> 16));
}

Rect square(float side, Vec2 at = {}) { return Rect::from_min_size(at, {side, side}); }

// Copies the shapes of type T in painting order. Shapes inside a group are not looked into.
template <typename T>
std::vector<T> only(const std::vector<RecordedShape>& shapes) {
  std::vector<T> out;
  for (const RecordedShape& s : shapes) {
    if (const T* shape = std::get_if<T>(&s.shape)) out.push_back(*shape);
  }
  return out;
}

// A line is recorded as a filled outline with seven points round each end. Points 3 and 10 are the
// tips beyond the line's second and first end; points 0 and 6 face each other across its width.
bool is_capsule(const RecordedShape& s) {
  const auto* path = std::get_if<PathShape>(&s.shape);
  return path != nullptr && path->closed && path->points.size() == 14 && path->stroke.is_empty();
}

// Rings fail this test because they have a stroke and a transparent fill.
bool is_cap_or_dot(const RecordedShape& s) {
  const auto* circle = std::get_if<CircleShape>(&s.shape);
  return circle != nullptr && circle->stroke.is_empty() && !circle->fill.is_transparent();
}

void expect_near(Vec2 actual, Vec2 expected, float tolerance = 0.0005f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
}

TEST(IconPaint, RemoveIconInA24PointSquare) {
  // The scale is 24 / 20 = 1.2, so the centre (10, 10) lands at (112, 62), the radius is 7.2 × 1.2
  // = 8.64 and the stroke 1.42 × 1.2 = 1.704. The capsule's tips lie half a stroke, 0.852, past
  // its ends.
  const auto shapes = paint_recorded(142, square(24, {100, 50}));
  ASSERT_EQ(shapes.size(), 2u);
  const auto& ring = std::get<CircleShape>(shapes[0].shape);
  expect_near(ring.center, {112, 62});
  EXPECT_NEAR(ring.radius, 8.64f, 0.0005f);
  EXPECT_NEAR(ring.stroke.width, 1.704f, 0.0005f);
  EXPECT_EQ(ring.stroke.color, kOpaque);
  EXPECT_TRUE(ring.fill.is_transparent());
  ASSERT_TRUE(is_capsule(shapes[1]));
  const auto& capsule = std::get<PathShape>(shapes[1].shape);
  EXPECT_EQ(capsule.fill, kOpaque);
  expect_near(capsule.points[0], {115.84f, 61.148f});
  expect_near(capsule.points[3], {116.692f, 62});
  expect_near(capsule.points[10], {108.16f - 0.852f, 62});
}

TEST(IconPaint, SearchIconInAWideRectangleUsesTheCentredSquare) {
  // The shorter side, 24, sets the scale of 1.2, and the spare width moves the icon right by (40 -
  // 24) / 2 = 8.
  const auto shapes = paint_recorded(1, Rect{{0, 0}, {40, 24}});
  ASSERT_EQ(shapes.size(), 2u);
  const auto& ring = std::get<CircleShape>(shapes[0].shape);
  expect_near(ring.center, {8 + 8.6f * 1.2f, 8.6f * 1.2f});
  EXPECT_NEAR(ring.radius, 5.1f * 1.2f, 0.0005f);
  EXPECT_NEAR(ring.stroke.width, 1.704f, 0.0005f);
  ASSERT_TRUE(is_capsule(shapes[1]));
  const auto& handle = std::get<PathShape>(shapes[1].shape);
  const float half = 0.852f;
  // The handle runs diagonally, so its half width of 0.852 moves a tip by about 0.602 on each
  // axis.
  const float k = std::sqrt(0.5f) * half;
  expect_near(handle.points[3], {8 + 17 * 1.2f + k, 17 * 1.2f + k});
  expect_near(handle.points[10], {8 + 12.3f * 1.2f - k, 12.3f * 1.2f - k});
}

TEST(IconPaint, AWideRectanglePaintsInItsCentredSquare) {
  // Here the scale is 1 and the shift 10, so x from 13 to 19 is 3 to 9 in design units, while y is
  // not shifted.
  const auto rects = only<RectShape>(paint_recorded(30, Rect{{0, 0}, {40, 20}}));
  ASSERT_EQ(rects.size(), 4u);
  EXPECT_EQ(rects[0].rect, (Rect{{13, 3}, {19, 9}}));
  EXPECT_EQ(rects[3].rect, (Rect{{21, 11}, {27, 17}}));
}

TEST(IconPaint, RectanglesWithoutAPositiveFiniteSidePaintNothing) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const Rect cases[] = {
      Rect{{10, 10}, {10, 30}},       // no width
      Rect{{10, 10}, {0, 30}},        // negative width
      Rect{{0, 0}, {inf, inf}},       // infinite
      Rect{{nan, nan}, {nan, nan}},   // NaN on both axes
      Rect{{nan, 0}, {nan, 20}},      // a side from one axis, but nowhere to put it
  };
  // Comparisons with NaN are false, so a bare test for a side of zero or less would let the NaN
  // cases through.
  for (const Rect& rect : cases) EXPECT_TRUE(paint_recorded(0, rect).empty());
}

TEST(IconPaint, IdsPastTheLastIconPaintNothing) {
  // An int counter can step past 255 and end the loop; an eight-bit one would wrap to 0.
  for (int id = kNoIcon; id <= 255; ++id) {
    EXPECT_TRUE(paint_recorded(static_cast<IconId>(id), square(20)).empty()) << id;
  }
}

TEST(IconPaint, AnInvisiblePainterGetsNothingButTheIdIsStillHandled) {
  RecordingPainter recorder;
  const Painter faded = recorder.painter().with_opacity(0);
  const IconCanvas canvas{faded, {0, 0}, kStroke, kOpaque, 1, kOpaque};
  // The result says that the id belongs to the block, not that something was drawn, so it stays
  // true at zero opacity.
  EXPECT_TRUE(paint_131_152(132, canvas));
  paint(132, faded, square(20), kOpaque);
  EXPECT_TRUE(recorder.shapes().empty());
}

TEST(IconPaint, RangePaintersClaimOnlyTheirOwnBlocks) {
  struct Block {
    bool (*painter)(IconId, const IconCanvas&);
    int first, last;
  };
  // The ranges follow each other without a gap or overlap from 0 to 229, so each of those ids has
  // exactly one painter to claim it.
  const Block blocks[] = {{paint_0_29, 0, 29},       {paint_30_49, 30, 49},     {paint_50_73, 50, 73},
                          {paint_74_99, 74, 99},     {paint_100_130, 100, 130}, {paint_131_152, 131, 152},
                          {paint_153_176, 153, 176}, {paint_177_194, 177, 194}, {paint_195_212, 195, 212},
                          {paint_213_229, 213, 229}};
  for (const Block& block : blocks) {
    for (int id = 0; id <= 255; ++id) {
      // A fresh recorder for each id, or shapes left by an earlier id would count as this one's.
      RecordingPainter recorder;
      const IconCanvas canvas{recorder.painter(), {0, 0}, kStroke, kOpaque, 1, kOpaque};
      const bool claimed = block.painter(static_cast<IconId>(id), canvas);
      EXPECT_EQ(claimed, id >= block.first && id <= block.last) << id;
      // Claiming and drawing must go together: a claimed id may not stay blank, and a refused one
      // may not leave shapes behind.
      EXPECT_EQ(!recorder.shapes().empty(), claimed) << id;
    }
  }
}

// At 16 pt the scale is 0.8, so the dot of 132, 0.9 units in radius, would be 0.72 and is raised
// to 0.75.
TEST(IconPaint, DotsNeverShrinkBelowThreeQuartersOfAPoint) {
  for (IconId id : {132, 133, 134, 141, 147}) {
    const auto shapes = paint_recorded(id, square(16));
    int dots = 0;
    for (const RecordedShape& s : shapes) {
      // The hook of 141 is an open stroke, whose caps are half the 1.136 pt stroke.
      if (!is_cap_or_dot(s) || std::get<CircleShape>(s.shape).radius == 1.42f * 0.8f / 2) continue;
      EXPECT_FLOAT_EQ(std::get<CircleShape>(s.shape).radius, 0.75f) << int(id);
      ++dots;
    }
    EXPECT_EQ(dots, 1) << int(id);
  }
  // At a scale of 0.4 the ring is 7.2 × 0.4 = 2.88, while the dot would be 0.36 without its
  // minimum.
  const auto info = paint_recorded(132, square(8));
  EXPECT_FLOAT_EQ(std::get<CircleShape>(info[0].shape).radius, 2.88f);  // rings have no minimum
  EXPECT_FLOAT_EQ(std::get<CircleShape>(info[1].shape).radius, 0.75f);
  for (const auto& dot : only<CircleShape>(paint_recorded(18, square(8)))) EXPECT_FLOAT_EQ(dot.radius, 0.75f);
}

TEST(IconPaint, OpenStrokesGetRoundCapsOnlyOnAnOpaqueCanvas) {
  const auto opaque = paint_recorded(131, square(20));
  ASSERT_EQ(opaque.size(), 3u);
  const auto& check = std::get<PathShape>(opaque[0].shape);
  EXPECT_FALSE(check.closed);
  EXPECT_EQ(check.points.size(), 8u);
  EXPECT_FLOAT_EQ(check.stroke.width, 1.42f);
  const auto& first_cap = std::get<CircleShape>(opaque[1].shape);
  const auto& last_cap = std::get<CircleShape>(opaque[2].shape);
  expect_near(first_cap.center, {4, 10.2f});
  expect_near(last_cap.center, {16, 6});
  // Half the 1.42 stroke, so the cap is exactly as wide as the line it ends.
  EXPECT_FLOAT_EQ(first_cap.radius, 0.71f);
  EXPECT_EQ(first_cap.fill, kOpaque);

  RecordingPainter recorder;
  // Calls the primitive directly, without the grouping that paint() does. A cap overlaps the end
  // of its stroke, and in a translucent colour the overlap would blend twice and show darker, so
  // only the path is expected.
  const IconCanvas translucent{recorder.painter(), {}, 1.42f, kTranslucent, 1.0f, kTranslucent};
  stroke_open_path(translucent, {{4, 10}, {8, 14}, {16, 6}});
  const auto shapes = recorder.shapes();
  ASSERT_EQ(shapes.size(), 1u);
  EXPECT_EQ(std::get<PathShape>(shapes[0].shape).stroke.color, kTranslucent);
}

// A translucent icon is the opaque icon, caps included, faded once as a group; a fading painter
// fades that group further.
TEST(IconPaint, TranslucentIconIsTheOpaqueIconFadedOnce) {
  const auto check = paint_recorded(131, square(20), kTranslucent);
  ASSERT_EQ(check.size(), 1u);
  const auto& group = std::get<GroupShape>(check[0].shape);
  EXPECT_FLOAT_EQ(group.opacity, 128.0f / 255.0f);
  ASSERT_EQ(group.shapes.size(), 3u);
  // Members carry the colour at full alpha and the group alone carries the fade, so overlapping
  // caps do not show.
  const Color ink = std::get<PathShape>(group.shapes[0]).stroke.color;
  EXPECT_EQ(ink, opaque(kTranslucent));
  EXPECT_EQ(std::get<CircleShape>(group.shapes[1]).fill, ink);
  EXPECT_EQ(std::get<CircleShape>(group.shapes[2]).fill, ink);

  RecordingPainter faded;
  // An opaque colour is grouped too when the painter itself fades, with the painter's opacity on
  // the group.
  paint(131, faded.painter().with_opacity(0.5f), square(20), kOpaque);
  const auto faded_shapes = faded.shapes();
  ASSERT_EQ(faded_shapes.size(), 1u);
  EXPECT_FLOAT_EQ(std::get<GroupShape>(faded_shapes[0].shape).opacity, 0.5f);
  EXPECT_EQ(std::get<CircleShape>(std::get<GroupShape>(faded_shapes[0].shape).shapes[1]).fill, kOpaque);

  RecordingPainter invisible;
  // A fully transparent colour leaves no shapes at all, not even an empty group.
  paint(131, invisible.painter(), square(20), Color::transparent());
  EXPECT_TRUE(invisible.shapes().empty());
}

TEST(IconPaint, WirelessPaintsADotThreeArcsAndTheirCaps) {
  const auto opaque = paint_recorded(167, square(20));
  // One dot, three arcs and two caps for each arc make ten shapes; the dot comes first, so the
  // count below starts at 1.
  ASSERT_EQ(opaque.size(), 10u);
  EXPECT_TRUE(is_cap_or_dot(opaque[0]));
  EXPECT_FLOAT_EQ(std::get<CircleShape>(opaque[0].shape).radius, 1.15f);
  int arcs = 0, caps = 0;
  for (std::size_t i = 1; i < opaque.size(); ++i) {
    if (std::holds_alternative<PathShape>(opaque[i].shape)) ++arcs;
    if (is_cap_or_dot(opaque[i])) ++caps;
  }
  EXPECT_EQ(arcs, 3);
  EXPECT_EQ(caps, 6);
  const auto arc_sizes = only<PathShape>(opaque);
  EXPECT_EQ(arc_sizes[0].points.size(), 11u);
  EXPECT_EQ(arc_sizes[1].points.size(), 13u);
  EXPECT_EQ(arc_sizes[2].points.size(), 15u);
  EXPECT_EQ(group_members(paint_recorded(167, square(20), kTranslucent)).size(), 10u);
}

// A capsule's round ends are part of its own outline, so it needs no overlapping caps and has the
// same form at either alpha.
TEST(IconPaint, LinesAreCapsulesWhateverTheAlpha) {
  for (Color colour : {kOpaque, kTranslucent}) {
    const auto close = group_members(paint_recorded(76, square(20), colour));
    ASSERT_EQ(close.size(), 2u);
    EXPECT_TRUE(is_capsule(close[0]) && is_capsule(close[1]));
    const auto loading = group_members(paint_recorded(151, square(20), colour));
    ASSERT_EQ(loading.size(), 8u);
    for (const auto& s : loading) EXPECT_TRUE(is_capsule(s));
    const auto& first = std::get<PathShape>(loading[0].shape);
    // The first spoke runs from x = 14 to 17.2, and its tips reach 0.71 further, to 13.29 and
    // 17.91.
    expect_near(first.points[3], {17.2f + 0.71f, 10});
    expect_near(first.points[10], {14 - 0.71f, 10});
  }
}

// At a scale of 0.2 the stroke is 1.42 × 0.2 = 0.284. A line is widened to 0.9, measured between
// two facing points of the capsule, but a path keeps the thin stroke.
TEST(IconPaint, TinyIconsKeepLinesVisibleButNotPathStrokes) {
  const auto plus = paint_recorded(74, square(4));
  const auto& bar = std::get<PathShape>(plus[0].shape);
  EXPECT_NEAR((bar.points[0] - bar.points[6]).length(), 0.9f, 0.0001f);
  const auto check = paint_recorded(131, square(4));
  EXPECT_NEAR(std::get<PathShape>(check[0].shape).stroke.width, 0.284f, 0.0001f);
}

TEST(IconPaint, RectangleCornersAreWholePointsUpTo127) {
  struct Case {
    IconId id;
    float side;
    float corner;
  };
  // Corners are rounded after scaling: 2 × 0.8 = 1.6 becomes 2, and 2 × 1.6 = 3.2 becomes 3. At
  // 4000 pt the scale of 200 would give 400, which is held at 127.
  const Case cases[] = {{79, 16, 2},   // 2 units at 0.8
                        {79, 24, 2},   // 2 units at 1.2 round to 2
                        {86, 24, 3},   // 2.5 units at 1.2
                        {79, 32, 3},   // 2 units at 1.6
                        {79, 4000, 127}};
  for (const Case& c : cases) {
    const auto rects = only<RectShape>(paint_recorded(c.id, square(c.side)));
    ASSERT_FALSE(rects.empty());
    EXPECT_EQ(rects[0].radius, CornerRadius::same(c.corner)) << int(c.id) << " at " << c.side;
    EXPECT_EQ(rects[0].stroke_kind, StrokeKind::inside);
  }
}

TEST(IconPaint, StopIsOneFilledRectangleAndPlayOneFilledTriangle) {
  const auto stop = paint_recorded(106, square(16));
  ASSERT_EQ(stop.size(), 1u);
  const auto& rect = std::get<RectShape>(stop[0].shape);
  EXPECT_EQ(rect.fill, kOpaque);
  EXPECT_TRUE(rect.stroke.is_empty());
  EXPECT_EQ(rect.radius, CornerRadius::same(2));
  // At a scale of 0.8 this is the square from 5 to 15 in design units.
  EXPECT_EQ(rect.rect, (Rect{{4, 4}, {12, 12}}));
  for (Color colour : {kOpaque, kTranslucent}) {
    const auto play = group_members(paint_recorded(104, square(20), colour));
    ASSERT_EQ(play.size(), 1u);
    const auto& triangle = std::get<PathShape>(play[0].shape);
    EXPECT_TRUE(triangle.closed);
    // The fade sits on the group, so the triangle is filled at full alpha whichever colour is
    // asked for.
    EXPECT_EQ(triangle.fill, opaque(colour));
    EXPECT_TRUE(triangle.stroke.is_empty());
    EXPECT_EQ(triangle.points.size(), 18u);
  }
}

TEST(IconPaint, InformationPaintsARingADotAndOneCapsule) {
  const auto shapes = paint_recorded(132, square(20));
  ASSERT_EQ(shapes.size(), 3u);
  const auto& ring = std::get<CircleShape>(shapes[0].shape);
  EXPECT_FLOAT_EQ(ring.radius, 7.2f);
  EXPECT_FLOAT_EQ(ring.stroke.width, 1.42f);
  EXPECT_FLOAT_EQ(std::get<CircleShape>(shapes[1].shape).radius, 0.9f);
  EXPECT_TRUE(is_capsule(shapes[2]));
}

TEST(IconPaint, ColumnIconsShareTheirFrame) {
  // Each of these icons has to paint its frame first, since the comparison takes shape 0.
  const Rect frame = std::get<RectShape>(paint_recorded(87, square(20))[0].shape).rect;
  for (IconId id : {88, 89, 90}) {
    const RectShape first = std::get<RectShape>(paint_recorded(id, square(20))[0].shape);
    EXPECT_EQ(first.rect, frame);
    EXPECT_EQ(first.rect, (Rect{{2.4f, 4.2f}, {17.6f, 15.8f}}));
  }
}

// Unlike paint(), the primitives still record a path for a transparent colour, but with the
// default stroke and no caps.
TEST(IconPrimitives, ATransparentCanvasGivesEmptyStrokes) {
  RecordingPainter recorder;
  const IconCanvas canvas{recorder.painter(), {}, 1.42f, Color::transparent(), 1.0f, Color::transparent()};
  const Points check{{4, 10.2f}, {8, 14.2f}, {16, 6}};
  stroke_path(canvas, check, 0.45f);
  // stroke_open_path takes points already mapped to the canvas, whereas stroke_path is given
  // design units.
  stroke_open_path(canvas, canvas.map(check));
  const auto shapes = recorder.shapes();
  ASSERT_EQ(shapes.size(), 2u);
  EXPECT_EQ(std::get<PathShape>(shapes[0].shape).stroke, Stroke{});
  EXPECT_EQ(std::get<PathShape>(shapes[1].shape).stroke, Stroke{});
}

TEST(IconPrimitives, DegeneratePathsAndLines) {
  RecordingPainter recorder;
  const IconCanvas canvas{recorder.painter(), {10, 20}, 1.42f * 0.5f, kOpaque, 0.5f, kOpaque};
  const Points two{{1, 1}, {5, 5}};
  // Two points are too few for stroke_path and one is too few for stroke_open_path, so neither
  // records a shape.
  stroke_path(canvas, two, 0.45f);
  stroke_open_path(canvas, {{3, 3}});
  EXPECT_TRUE(recorder.shapes().empty());
  // A line of no length becomes a dot. Its centre is (10, 20) + (4, 4) × 0.5 = (12, 22), and its
  // radius is half the minimum line width of 0.9.
  stroke_line(canvas, {4, 4}, {4, 4}, 1.42f);
  const auto dots = recorder.shapes_of<CircleShape>();
  ASSERT_EQ(dots.size(), 1u);
  expect_near(dots[0].center, {12, 22});
  EXPECT_FLOAT_EQ(dots[0].radius, 0.45f);  // 1.42 / 2 × 0.5 would be thinner than the floor
}

// The ink of every icon, painted at one point per design unit, stays 1.39 units inside the box.
TEST(IconPaint, EveryIconKeepsItsInkInsideTheDesignBox) {
  constexpr float low = 1.39f, high = 18.61f, slack = 0.0005f;
  for (int id = 0; id < kIconCount; ++id) {
    const auto shapes = paint_recorded(static_cast<IconId>(id), square(20));
    EXPECT_FALSE(shapes.empty()) << id;
    // Starts from the empty rectangle, so that the first union gives just the first shape's
    // bounds.
    Rect ink = Rect::nothing();
    auto cover = [&ink](Vec2 p, float margin) { ink = ink.union_with(Rect{p, p}.expand(margin)); };
    for (const RecordedShape& s : shapes) {
      if (const auto* path = std::get_if<PathShape>(&s.shape)) {
        for (Vec2 p : path->points) cover(p, path->stroke.width / 2);
      } else if (const auto* circle = std::get_if<CircleShape>(&s.shape)) {
        cover(circle->center, circle->radius + circle->stroke.width / 2);
      } else if (const auto* rect = std::get_if<RectShape>(&s.shape)) {
        // A stroke painted inside the rectangle adds nothing to its bounds; one centred on the
        // edge reaches half its width beyond.
        const float margin = rect->stroke_kind == StrokeKind::middle ? rect->stroke.width / 2 : 0;
        cover(rect->rect.min, margin);
        cover(rect->rect.max, margin);
      } else {
        // A group would end up here as well, but painting in an opaque colour at full opacity
        // should not produce one.
        ADD_FAILURE() << "icon " << id << " painted a shape of another kind";
      }
    }
    EXPECT_GE(ink.min.x, low - slack) << id;
    EXPECT_GE(ink.min.y, low - slack) << id;
    EXPECT_LE(ink.max.x, high + slack) << id;
    EXPECT_LE(ink.max.y, high + slack) << id;
  }
}

}  // namespace
}  // namespace korvane::orvex::icons
