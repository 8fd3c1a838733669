// Settings, time, weather and devices: ids 195 to 212.
#include "icons/shapes.hpp"

#include <cmath>

namespace korvane::orvex::icons {

namespace {

constexpr Pt kCentre{10, 10};

void gear(Sketch& s) {
  Points p;
  p.reserve(32);
  for (int k = 0; k < 8; ++k) {
    const float a = k * kPi / 4;
    p.push_back(polar(kCentre, 5.45f, a - 0.215f));
    p.push_back(polar(kCentre, 7.35f, a - 0.145f));
    p.push_back(polar(kCentre, 7.35f, a + 0.145f));
    p.push_back(polar(kCentre, 5.45f, a + 0.215f));
  }
  s.outline(std::move(p), 0.42f);
  s.ring(kCentre, 2.4f);
}

// A crescent: three quarters of a disc of radius 7.2, bitten out at the upper right by a
// circle through its top and right-hand points.
void moon(Sketch& s) {
  // Goes from the right (17.2, 10) through the bottom and left to the top (10, 2.8), clockwise on
  // screen.
  Points p = arc_points(kCentre, 7.2f, 7.2f, 0, 1.5f * kPi, 18);
  const Pt bite{13.6, 6.4};
  // The distance from the bite's centre to the top of the disc, about 5.09. The right-hand point
  // is equally far away, so one circle passes through both.
  const float r = std::hypot(10 - bite.x, 2.8f - bite.y);
  // Returns from the top to the right-hand point with falling angles, through 135 degrees at about
  // (10, 10). Rising angles would take the arc around the outside instead.
  Points inner = arc_points(bite, r, r, 1.25f * kPi, 0.25f * kPi, 10);
  // The first and last inner positions repeat the ends of the disc arc, so they are left out to
  // avoid edges of almost no length.
  p.insert(p.end(), inner.begin() + 1, inner.end() - 1);
  s.outline(std::move(p));
}

}  // namespace

// Three arcs run clockwise from the bottom left, over the top, to the bottom right, with the flat
// base at dy + 3.2. A closed cloud gets its base from the outline's closing edge. An open one
// draws just a short piece at either end, leaving x = 6.6 to 13.4 free for an arrow.
void stroke_cloud(float dy, bool open, Sketch& s) {
  Points p;
  p.reserve(39);
  if (open) p.push_back({6.6f, dy + 3.2f});
  // Ends just past the top of the left lobe, near (6.04, dy - 3.19), which is where the middle
  // lobe begins. The odd angles here and below come from these meeting points, so a changed centre
  // or radius needs new ones.
  for (int i = 0; i <= 11; ++i) p.push_back(polar({5.8f, dy}, 3.2f, deg(90 + 184.3f * i / 11)));
  // Starts at 1 because step 0 would repeat the last position of the lobe before; the next loop
  // does the same.
  for (int k = 1; k <= 14; ++k) p.push_back(polar({10.3f, dy - 2.6f}, 4.3f, deg(187.9f + 172.1f * k / 14)));
  for (int l = 1; l <= 11; ++l) p.push_back(polar({14.5f, dy + 0.3f}, 2.9f, deg(-88.02f + 178.02f * l / 11)));
  if (open) {
    p.push_back({13.4f, dy + 3.2f});
    s.polyline(std::move(p), 0.35f);
  } else {
    s.outline(std::move(p), 0.35f);
  }
}

// Returns false without drawing for ids outside 195 to 212. The two arrow clouds pass dy = 11,
// which puts the gap in their base at y = 14.2.
bool sketch_195_212(IconId id, Sketch& s) {
  switch (id) {
    case 195: gear(s); break;
    case 196:  // globe
      s.ring(kCentre, 7.2f);
      s.ellipse(kCentre, 3.2f, 7.2f, 18);
      s.line({2.8, 10}, {17.2, 10});
      break;
    case 197:  // clock
      s.ring(kCentre, 7.2f);
      s.polyline({{10, 5.8}, {10, 10}, {13, 11.8}});
      break;
    case 198:  // stopwatch
      s.ring({10, 11.2}, 6.2f);
      s.line({8, 2.6}, {12, 2.6});
      s.line({10, 2.6}, {10, 5});
      s.line({10, 11.2}, {12.4, 8.4});
      s.line({15.2, 5.4}, {16.2, 6.4});
      break;
    case 199:  // calendar
      s.rect({2.6, 4}, {17.4, 17}, 2, Placement::inside);
      s.line({3.3, 8.2}, {16.7, 8.2});
      s.line({6.6, 2.4}, {6.6, 5.6});
      s.line({13.4, 2.4}, {13.4, 5.6});
      // Three dots above and two below; the sixth place stays empty.
      for (Pt p : {Pt{6.6, 11.6}, Pt{10, 11.6}, Pt{13.4, 11.6}, Pt{6.6, 14.3}, Pt{10, 14.3}}) s.dot(p, 0.85f);
      break;
    case 200:  // sun
      for (int k = 0; k < 8; ++k) s.line(polar(kCentre, 5.4f, k * kPi / 4), polar(kCentre, 7.4f, k * kPi / 4));
      s.ring(kCentre, 3.6f);
      break;
    case 201: moon(s); break;
    case 202:  // monitor
      s.rect({2.4, 3.2}, {17.6, 13.8}, 2, Placement::inside);
      s.line({10, 13.8}, {10, 16.8});
      s.line({6.8, 16.8}, {13.2, 16.8});
      break;
    case 203:  // laptop
      s.rect({4, 4}, {16, 13}, 1.6f, Placement::inside);
      s.polyline({{4.2, 13.2}, {2.4, 16.2}, {17.6, 16.2}, {15.8, 13.2}}, 0.6f);
      break;
    case 204:  // phone
      s.rect({5.4, 2.4}, {14.6, 17.6}, 2, Placement::inside);
      s.line({8.8, 14.6}, {11.2, 14.6});
      break;
    case 205:  // keyboard
      s.rect({2.4, 5}, {17.6, 15}, 2, Placement::inside);
      for (float x : {5.6f, 8.5f, 11.5f, 14.4f}) s.dot({x, 8.4}, 0.8f);
      s.line({6.6, 11.8}, {13.4, 11.8});
      break;
    case 206:  // printer
      s.polyline({{5.6, 7.2}, {5.6, 2.8}, {14.4, 2.8}, {14.4, 7.2}}, 0.6f);
      // The body is left open at the bottom between x = 5.6 and 14.4, exactly the width of the
      // sheet drawn next, so no body edge runs across the paper.
      s.polyline({{5.6, 14.4}, {2.8, 14.4}, {2.8, 7.2}, {17.2, 7.2}, {17.2, 14.4}, {14.4, 14.4}}, 1.4f);
      s.rect({5.6, 11.4}, {14.4, 17.4}, 1, Placement::inside);
      break;
    case 207: stroke_cloud(12, false, s); break;
    case 208:  // cloud with an up arrow
      stroke_cloud(11, true, s);
      s.polyline({{7.5, 12.6}, {10, 10}, {12.5, 12.6}});
      s.line({10, 17.2}, {10, 10.2});
      break;
    case 209:  // cloud with a down arrow
      stroke_cloud(11, true, s);
      s.polyline({{7.5, 14.6}, {10, 17.2}, {12.5, 14.6}});
      s.line({10, 10}, {10, 17});
      break;
    case 210:  // lightning bolt
      // The shape maps onto itself under a half turn about (10, 10): (11.2, 2.5) pairs with (8.8,
      // 17.5) and (4, 11) with (16, 9). Move positions in pairs to keep that.
      s.outline({{11.2, 2.5}, {4, 11}, {10, 11}, {8.8, 17.5}, {16, 9}, {10, 9}}, 0.65f);
      break;
    case 211:  // power
      // Sweeps the long way round through the bottom and leaves 1.5 radians open at the top, 0.75
      // on either side of the upright line.
      s.arc({10, 10.6}, 6.4f, -kPi / 2 + 0.75f, 1.5f * kPi - 0.75f, 18);
      s.line({10, 2.6}, {10, 9.4});
      break;
    case 212:  // battery, half charged
      s.rect({2.4, 5.6}, {15.8, 14.4}, 2, Placement::inside);
      s.line({17.4, 8.6}, {17.4, 11.4}, 1.6f);
      s.rect({4.6, 7.8}, {9.4, 12.2}, 0.7f, Placement::fill);
      break;
    default: return false;
  }
  return true;
}

}  // namespace korvane::orvex::icons
