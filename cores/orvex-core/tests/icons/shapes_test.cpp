/*
 * Runs the icon drawing blocks for single ids and inspects the primitives they record in a Sketch,
 * without painting anything. Each check picks a primitive by its place in the sketch and by its
 * type, then compares point counts, radii and a few key positions. Reordering the primitives of an
 * icon therefore breaks these tests even when the picture stays the same.
 */
#include "icons/shapes.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace korvane::orvex::icons {
namespace {

void expect_near(Pt actual, Pt expected, float tolerance = 0.0005f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
}

// Throws when the primitive at this place is of another type, which fails the test. The result is
// a reference, so callers keep the sketch in a local variable while they use it.
template <typename T>
const T& nth(const Sketch& s, std::size_t i) {
  return std::get<T>(s.primitives().at(i));
}

// A block returns whether it drew the id. A refusal is recorded without stopping the test, so the
// sketch comes back even then.
Sketch sketch_of(bool (*block)(IconId, Sketch&), IconId id) {
  Sketch s;
  EXPECT_TRUE(block(id, s));
  return s;
}

TEST(IconShapes, ComputedOutlinesStartWhereTheyShould) {
  const Sketch badge = sketch_of(sketch_131_152, 150);
  const auto& rosette = nth<OutlinePrim>(badge, 0);
  // Sixteen positions lie 22.5 degrees apart around (10, 10); the first is at distance 7.2 and the
  // second at 5.8.
  ASSERT_EQ(rosette.points.size(), 16u);
  expect_near(rosette.points[0], {17.2f, 10});
  expect_near(rosette.points[1], {10 + 5.8f * std::cos(deg(22.5f)), 10 + 5.8f * std::sin(deg(22.5f))});
  EXPECT_FLOAT_EQ(rosette.radius, 0.45f);

  const Sketch eye = sketch_of(sketch_131_152, 135);
  const auto& lens = nth<OutlinePrim>(eye, 0);
  // Eight positions per quarter: left, top, right and bottom extremes fall on indices 0, 8, 16 and
  // 24.
  ASSERT_EQ(lens.points.size(), 32u);
  expect_near(lens.points[0], {2.2f, 10});
  expect_near(lens.points[8], {10, 5.35f});
  expect_near(lens.points[16], {17.8f, 10});
  expect_near(lens.points[24], {10, 14.65f});
  EXPECT_FLOAT_EQ(nth<RingPrim>(eye, 1).radius, 2.35f);

  const Sketch gear = sketch_of(sketch_195_212, 195);
  const auto& teeth = nth<OutlinePrim>(gear, 0);
  ASSERT_EQ(teeth.points.size(), 32u);
  expect_near(teeth.points[0], {10 + 5.45f * std::cos(-0.215f), 10 + 5.45f * std::sin(-0.215f)});
  expect_near(teeth.points[2], {10 + 7.35f * std::cos(0.145f), 10 + 7.35f * std::sin(0.145f)});
  EXPECT_FLOAT_EQ(teeth.radius, 0.42f);
}

TEST(IconShapes, CloudOutlines) {
  const Sketch closed = sketch_of(sketch_195_212, 207);
  const auto& cloud = nth<OutlinePrim>(closed, 0);
  ASSERT_EQ(cloud.points.size(), 37u);
  expect_near(cloud.points[0], {5.8f, 15.2f});
  // cos(90°) is 0 and sin(90°) is 1, so the last position is (14.5, 15.2). It is level with the
  // first, which makes the closing edge a flat base.
  expect_near(cloud.points[36], {14.5f + 2.9f * std::cos(deg(90)), 12.3f + 2.9f * std::sin(deg(90))});
  EXPECT_FLOAT_EQ(cloud.radius, 0.35f);

  for (IconId id : {208, 209}) {
    const Sketch open = sketch_of(sketch_195_212, id);
    const auto& gapped = nth<OpenPrim>(open, 0);
    ASSERT_EQ(gapped.points.size(), 39u);
    // Both ends lie at height 14.2 and 3.4 to either side of x = 10, leaving a centred gap of 6.8.
    expect_near(gapped.points.front(), {6.6f, 14.2f});
    expect_near(gapped.points.back(), {13.4f, 14.2f});
    EXPECT_FLOAT_EQ(gapped.radius, 0.35f);
  }
}

TEST(IconShapes, CurvesKeepTheirSegmentCounts) {
  // An open curve has one position more than it has segments, so 13 positions stand for 12
  // segments. Naming the primitive's index also pins the drawing order.
  struct Case {
    bool (*block)(IconId, Sketch&);
    IconId id;
    std::size_t primitive;
    std::size_t positions;
  };
  const Case cases[] = {
      {sketch_213_229, 219, 0, 15}, {sketch_213_229, 219, 1, 13},  // heart cubics
      {sketch_177_194, 186, 3, 13}, {sketch_177_194, 186, 4, 9},    // coin arcs
      {sketch_74_99, 93, 0, 21},                                    // refresh arc
      {sketch_100_130, 116, 1, 9},  {sketch_100_130, 116, 2, 11},  // volume arcs
      {sketch_153_176, 169, 4, 11},                                 // broadcast
  };
  for (const Case& c : cases) {
    const Sketch s = sketch_of(c.block, c.id);
    EXPECT_EQ(nth<OpenPrim>(s, c.primitive).points.size(), c.positions) << int(c.id) << "/" << c.primitive;
  }
  const Sketch coins = sketch_of(sketch_177_194, 186);
  EXPECT_EQ(nth<OutlinePrim>(coins, 0).points.size(), 18u);
  expect_near(nth<OpenPrim>(coins, 4).points.back(), {12.6f + 4.4f * std::cos(deg(65)), 10 + 1.85f * std::sin(deg(65))});
}

TEST(IconShapes, MirroredIconsMatchTheirTwins) {
  const Sketch undo = sketch_of(sketch_74_99, 77);
  const Sketch redo = sketch_of(sketch_74_99, 78);
  // Mirroring in the 20 unit wide design square maps x to 20 − x and keeps y: 4.2 becomes 15.8 and
  // 12 becomes 8.
  expect_near(nth<OpenPrim>(redo, 0).points[1], {20 - 4.2f, 7.4f});
  expect_near(nth<LinePrim>(redo, 1).b, {20 - 12, 7.4f});
  EXPECT_EQ(undo.size(), redo.size());
  const Sketch skip = sketch_of(sketch_100_130, 109);
  expect_near(nth<OutlinePrim>(skip, 0).points[2], {13, 10});
}

}  // namespace
}  // namespace korvane::orvex::icons
