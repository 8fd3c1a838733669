// Editing, layout and text: ids 74 to 99.
#include "icons/shapes.hpp"

#include <cmath>

namespace korvane::orvex::icons {

namespace {

Pt add(Pt a, Pt b) { return {a.x + b.x, a.y + b.y}; }
Pt scaled(Pt a, float k) { return {a.x * k, a.y * k}; }

void plus(Sketch& s, Pt c, float half) {
  s.line({c.x, c.y - half}, {c.x, c.y + half});
  s.line({c.x - half, c.y}, {c.x + half, c.y});
}

// The pieces join end to end: the shaft meets the arc at (12, 7.4), and the arc goes round the
// right to (12, 15.4).
void undo(Sketch& s) {
  s.polyline({{7.4, 4.2}, {4.2, 7.4}, {7.4, 10.6}});
  s.line({4.2, 7.4}, {12, 7.4});
  s.arc({12, 11.4}, 4, -kPi / 2, kPi / 2, 10);
  s.line({12, 15.4}, {8.6, 15.4});
}

void column_frame(Sketch& s) { s.rect({2.4, 4.2}, {17.6, 15.8}, 1.4f, Placement::inside); }

// A pencil lying from its tip at the lower left toward the upper right.
void pencil(Sketch& s) {
  const Pt tip{3.4, 16.6};
  const float k = std::sqrt(0.5f);
  // Two unit vectors at right angles, up right and down right on screen, so the pencil can be laid
  // out as distance from the tip and offset from its axis. at(16.4, 2), for example, is about
  // (16.4, 6.4).
  const Pt along{k, -k}, across{k, k};
  auto at = [&](float a, float c) { return add(add(tip, scaled(along, a)), scaled(across, c)); };
  s.outline({tip, at(3.6f, 2), at(16.4f, 2), at(16.4f, -2), at(3.6f, -2)});
  s.line(at(12.8f, 2), at(12.8f, -2));
}

void scissors(Sketch& s) {
  const Pt upper{5.4, 6.2}, lower{5.4, 13.8};
  const float r = 2.2f;
  s.ring(upper, r);
  s.ring(lower, r);
  auto blade = [&](Pt from, Pt to) {
    // Moves the start of the blade from the ring's centre to its rim, so that no line shows inside
    // the handle. `from` and `to` must differ, as the length is a divisor.
    const float dx = to.x - from.x, dy = to.y - from.y, len = std::hypot(dx, dy);
    s.line({from.x + dx / len * r, from.y + dy / len * r}, to);
  };
  blade(upper, {16.6, 14.8});
  blade(lower, {16.6, 5.2});
}

void align(Sketch& s, float short_from, float short_to) {
  for (float y : {4.4f, 8.2f, 11.8f, 15.6f}) {
    // The exact comparison works because y holds the very same float literals. If a row in the
    // list moves, change it here too, or it turns into a short row.
    const bool full = y == 4.4f || y == 11.8f;
    s.line({full ? 3 : short_from, y}, {full ? 17 : short_to, y});
  }
}

// A disc of radius 7.2 with a round thumb notch at the lower right.
void palette(Sketch& s) {
  const Pt c{10, 10};
  // Leaves out the 50 degrees from 20 to 70, centred on 45, where the notch is cut. The end is 380
  // rather than 20 so that the angle keeps rising the long way round.
  Points p = arc_points(c, 7.2f, 7.2f, deg(70), deg(380), 24);
  const Pt notch = polar(c, 7.2f, deg(45));
  const Pt from = p.back(), to = p.front();
  // Both ends of the open arc are equally far from the notch's centre on the rim, so one radius,
  // about 3.12, reaches them both.
  const float r = std::hypot(from.x - notch.x, from.y - notch.y);
  const float a1 = std::atan2(from.y - notch.y, from.x - notch.x);
  // Taking off a full turn makes the angle fall from about -57.5 to -212.5 degrees, through the
  // side facing the disc's centre. Without it the arc would go round the outside and add a bump
  // instead of a notch.
  const float a2 = std::atan2(to.y - notch.y, to.x - notch.x) - 2 * kPi;
  Points thumb = arc_points(notch, r, r, a1, a2, 8);
  p.insert(p.end(), thumb.begin() + 1, thumb.end() - 1);
  s.outline(std::move(p), 0.15f);
  for (float a : {165.0f, 215.0f, 265.0f, 315.0f}) s.dot(polar(c, 4.2f, deg(a)), 1.05f);
}

// A drop: a point at the top joined by tangents to a round lower part.
void drop(Sketch& s) {
  const Pt tip{10, 2.4}, c{10, 12.2};
  const float r = 5.2f;
  // The angle at the centre between straight up and each point where a tangent from the tip
  // touches the circle: acos(5.2 / 9.8), about 58 degrees. The tip has to lie outside the circle,
  // or acos has no result.
  const float spread = std::acos(r / (c.y - tip.y));
  Points p{tip};
  Points round = arc_points(c, r, r, -kPi / 2 + spread, 3 * kPi / 2 - spread, 18);
  p.insert(p.end(), round.begin(), round.end());
  s.outline(std::move(p));
}

}  // namespace

// Returns true after drawing an id from 74 to 99; for others it returns false and `s` is
// unchanged.
bool sketch_74_99(IconId id, Sketch& s) {
  switch (id) {
    case 74: plus(s, {10, 10}, 6); break;
    case 75: s.line({4, 10}, {16, 10}); break;
    case 76:  // close
      s.line({5, 5}, {15, 15});
      s.line({15, 5}, {5, 15});
      break;
    case 77: undo(s); break;
    case 78:
      undo(s);
      // Has to follow undo(), because mirroring changes primitives already stored. The arrow's tip
      // moves from x = 4.2 to 15.8.
      s.mirror_x();
      break;
    case 79:  // copy
      s.rect({7, 7}, {16.6, 16.8}, 2, Placement::inside);
      s.polyline({{13, 7}, {13, 3.4}, {3.4, 3.4}, {3.4, 13}, {7, 13}});
      break;
    case 80:  // duplicate
      s.rect({6.4, 6.4}, {17.2, 17.2}, 2, Placement::inside);
      s.polyline({{12.6, 6.4}, {12.6, 2.8}, {2.8, 2.8}, {2.8, 12.6}, {6.4, 12.6}});
      plus(s, {11.8, 11.8}, 2.4f);
      break;
    case 81:  // delete
      s.polyline({{7.5, 5.5}, {7.5, 3.4}, {12.5, 3.4}, {12.5, 5.5}});
      s.polyline({{5.2, 5.5}, {6, 16.8}, {14, 16.8}, {14.8, 5.5}});
      s.line({3.5, 5.5}, {16.5, 5.5});
      s.line({8.5, 8.5}, {8.8, 14});
      s.line({11.5, 8.5}, {11.2, 14});
      break;
    case 82: pencil(s); break;
    case 83: scissors(s); break;
    case 84:  // erase
      s.outline({{7.2, 16.8}, {3, 12.6}, {11.6, 4}, {16.6, 9}, {8.8, 16.8}});
      // Both ends lie on the long sides of the eraser, where x + y is 15.6 and 25.6. Moving those
      // sides means working out new ends.
      s.line({6.44, 9.16}, {11.44, 14.16});
      s.line({8.8, 16.8}, {16.8, 16.8});
      break;
    case 85:  // magic
      s.line({3.4, 16.6}, {13, 7});
      s.line({10.4, 7.6}, {12.4, 9.6});
      plus(s, {15.2, 4.6}, 1.4f);
      plus(s, {6.8, 4.6}, 1.1f);
      plus(s, {15.4, 12.4}, 1.1f);
      break;
    case 86:  // die
      s.rect({2.8, 2.8}, {17.2, 17.2}, 2.5f, Placement::inside);
      for (Pt p : {Pt{6.7, 6.7}, Pt{13.3, 6.7}, Pt{10, 10}, Pt{6.7, 13.3}, Pt{13.3, 13.3}}) s.dot(p, 1.05f);
      break;
    case 87:  // split columns
      column_frame(s);
      s.line({10, 2.6}, {10, 5.8});
      s.line({10, 8.4}, {10, 11.6});
      s.line({10, 14.2}, {10, 17.4});
      break;
    case 88:  // join columns
      column_frame(s);
      s.polyline({{5.2, 7.6}, {7.6, 10}, {5.2, 12.4}});
      s.polyline({{14.8, 7.6}, {12.4, 10}, {14.8, 12.4}});
      s.line({10, 6.6}, {10, 13.4});
      break;
    case 89:
    case 90:  // add / remove column
      column_frame(s);
      s.line({5.6, 4.2}, {5.6, 15.8});
      // The upright stroke turns the shared bar into a plus for id 89; id 90 keeps the bar alone
      // as a minus. Both are centred on (11.8, 10).
      if (id == 89) s.line({11.8, 7.4}, {11.8, 12.6});
      s.line({9.2, 10}, {14.4, 10});
      break;
    case 91:  // filter
      s.outline({{2.8, 3.6}, {17.2, 3.6}, {11.6, 10.4}, {11.6, 16.2}, {8.4, 14.6}, {8.4, 10.4}});
      break;
    case 92:  // sort
      s.polyline({{3.8, 6.8}, {6.5, 4}, {9.2, 6.8}});
      s.polyline({{10.8, 13.2}, {13.5, 16}, {16.2, 13.2}});
      s.line({6.5, 4}, {6.5, 16});
      s.line({13.5, 4}, {13.5, 16});
      break;
    case 93:  // refresh
      // Leaves about 65 degrees open on the right. The arc ends near (15.2, 6.3), beside the
      // corner of the arrowhead, so the two must be moved together.
      s.arc({10, 10}, 6.4f, 0.52f, 5.66f, 20);
      s.polyline({{15.3, 2.7}, {15.3, 6.4}, {11.6, 6.4}});
      break;
    // The short rows are 9 long in all three alignments, and just their start changes: 3, 5.5 or
    // 8.
    case 94: align(s, 3, 12); break;
    case 95: align(s, 5.5f, 14.5f); break;
    case 96: align(s, 8, 17); break;
    case 97:  // text
      s.polyline({{4.2, 6}, {4.2, 3.6}, {15.8, 3.6}, {15.8, 6}});
      s.line({10, 3.6}, {10, 16.4});
      s.line({7.4, 16.4}, {12.6, 16.4});
      break;
    case 98: palette(s); break;
    case 99: drop(s); break;
    default: return false;
  }
  return true;
}

}  // namespace korvane::orvex::icons
