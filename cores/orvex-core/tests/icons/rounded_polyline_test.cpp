/*
 * Checks corner rounding and the arc, cubic and ellipse point generators against literal
 * positions, within a small tolerance per coordinate. A rounded corner is replaced by six
 * positions, so the size of the result shows how many corners were rounded. Lists that must come
 * back untouched are compared exactly.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "icons/sketch.hpp"

namespace korvane::orvex::icons {
namespace {

void expect_near(Pt actual, Pt expected, float tolerance = 0.00006f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
}

// The legs turn by about 90.7 degrees, so an arc of radius 0.38 touches them 0.38 × tan(45.35°) ≈
// 0.385 from the corner. That is 0.272 per axis on the first leg, hence (7.728, 13.928).
TEST(RoundedPolyline, CheckMarkCornerBecomesSixArcPositions) {
  const Points check{{4, 10.2}, {8, 14.2}, {16, 6}};
  const Points rounded = rounded_polyline(check, 0.38f, false);
  const Points expected{{4, 10.2},           {7.728, 13.928},     {7.825, 13.9983}, {7.9391, 14.0349},
                        {8.0589, 14.0341},   {8.1725, 13.9961},   {8.2687, 13.9246}, {16, 6}};
  ASSERT_EQ(rounded.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) expect_near(rounded[i], expected[i]);
}

TEST(RoundedPolyline, ShortListsAndTinyRadiiComeBackUnchanged) {
  const Points two{{1, 1}, {5, 5}};
  EXPECT_EQ(rounded_polyline(two, 1, false), two);
  const Points corner{{0, 0}, {5, 0}, {5, 5}};
  EXPECT_EQ(rounded_polyline(corner, 0.02f, false), corner);
  EXPECT_EQ(rounded_polyline(corner, 0.02f, true), corner);
}

TEST(RoundedPolyline, StraightAndFoldedCornersKeepTheirPosition) {
  const Points straight{{0, 0}, {5, 0}, {10, 0}};
  EXPECT_EQ(rounded_polyline(straight, 1, false), straight);
  const Points folded{{0, 0}, {5, 0}, {0, 0.01}};
  EXPECT_EQ(rounded_polyline(folded, 1, false).size(), 3u);
  // The first leg has no length and so no direction to round from; the duplicate position must
  // survive.
  const Points repeated{{0, 0}, {0, 0}, {5, 5}};
  EXPECT_EQ(rounded_polyline(repeated, 1, false), repeated);
}

TEST(RoundedPolyline, ACornerTakesAtMostNearlyHalfOfEachLeg) {
  // Radius 10 at a right angle would need 10 units of each leg. The legs are 1 long, so the cut
  // stops at 0.45.
  const Points corner{{0, 1}, {0, 0}, {1, 0}};
  const Points rounded = rounded_polyline(corner, 10, false);
  ASSERT_EQ(rounded.size(), 8u);
  expect_near(rounded[1], {0, 0.45f});
  expect_near(rounded[6], {0.45f, 0});
}

TEST(RoundedPolyline, AClosedListRoundsEveryCorner) {
  const Points square{{0, 0}, {4, 0}, {4, 4}, {0, 4}};
  const Points rounded = rounded_polyline(square, 1, true);
  ASSERT_EQ(rounded.size(), 24u);
  expect_near(rounded[0], {0, 1});
  expect_near(rounded[5], {1, 0});
  // A radius 1 arc about (1, 1) reaches at most √2 + 1 ≈ 2.414 from the centre, just inside the
  // bound of 2.828 − 0.4 ≈ 2.428. A corner left sharp lies at 2.828 and fails.
  for (Pt p : rounded) EXPECT_LE(std::hypot(p.x - 2, p.y - 2), std::hypot(2.0f, 2.0f) - 0.4f);
}

TEST(PointGenerators, ArcsAndCubicsHaveOneMorePositionThanSegments) {
  const Points arc = arc_points({10, 10}, 2, 1, 0, kPi, 8);
  ASSERT_EQ(arc.size(), 9u);
  expect_near(arc.front(), {12, 10});
  expect_near(arc[4], {10, 11});
  expect_near(arc.back(), {8, 10});
  const Points cubic = cubic_points({0, 0}, {0, 4}, {4, 4}, {4, 0}, 12);
  ASSERT_EQ(cubic.size(), 13u);
  expect_near(cubic[6], {2, 3});
  const Points ellipse = ellipse_points({10, 5}, 6.2f, 2.2f, 18);
  // A closed ellipse does not repeat its first position, so 18 segments give 18 positions and
  // index 9 lies half a turn on.
  ASSERT_EQ(ellipse.size(), 18u);
  expect_near(ellipse[0], {16.2f, 5});
  expect_near(ellipse[9], {3.8f, 5}, 0.0002f);
}

}  // namespace
}  // namespace korvane::orvex::icons
