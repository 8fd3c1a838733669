// People, messages and marks: ids 213 to 229.
#include "icons/shapes.hpp"

namespace korvane::orvex::icons {

namespace {

// `skip_front` drops the leading positions of `from`, usually the one that repeats the end of
// `to`. It must not exceed the size of `from`, and the two lists must be different objects, since
// inserting may move the storage being read.
void append(Points& to, const Points& from, std::size_t skip_front = 0) {
  to.insert(to.end(), from.begin() + static_cast<std::ptrdiff_t>(skip_front), from.end());
}

// The ends lie at y = 14.6, the height of the rim in both bell icons, so the half circle hangs
// directly from it.
void bell_clapper(Sketch& s) { s.arc({10, 14.6}, 1.8f, 0, kPi, 8); }

// Positions alternating between two circles, starting on the outer one at `first`.
Points star_points(Pt c, int tips, float outer, float inner, float first) {
  Points p;
  p.reserve(2 * tips);
  // Steps by pi / tips, so five tips give ten positions 36 degrees apart. The last one is an inner
  // position and the first is not repeated; the outline closes that edge.
  for (int k = 0; k < 2 * tips; ++k) p.push_back(polar(c, k % 2 == 0 ? outer : inner, first + k * kPi / tips));
  return p;
}

// The shoulders are the upper half of a circle, open at the bottom. Keep shoulder_y - shoulder_r
// below the head: for case 220 the head ends at 9.8 and the shoulders start at 11.
void user(Sketch& s, Pt head, float head_r, float shoulder_y, float shoulder_r) {
  s.ring(head, head_r);
  s.arc({head.x, shoulder_y}, shoulder_r, kPi, 2 * kPi, 14);
}

void flame(Sketch& s) {
  Points p = arc_points({10, 12.2}, 5, 5, deg(-20), deg(200), 14);
  // Copied as values before `p` grows, because appending may move its storage.
  const Pt left = p.back(), right = p.front();
  const Pt tip{9.4, 2.4};
  append(p, cubic_points(left, {5.6, 6.8}, {8.6, 5.4}, tip, 8), 1);
  Points down = cubic_points(tip, {12, 4.8}, {15.2, 7.4}, right, 8);
  // This curve ends on the first position of `p`. Dropping that end leaves the closing edge to the
  // outline, and the skip of 1 below removes the second copy of the tip.
  down.pop_back();
  append(p, down, 1);
  s.outline(std::move(p));
  Points inner{{10, 10.2}};
  append(inner, arc_points({10, 14.4}, 2, 2, deg(-40), deg(220), 10));
  s.outline(std::move(inner), 0.75f);
}

void bulb(Sketch& s) {
  // The end is written as 405 degrees, not 45, because the angle runs straight from start to end:
  // 135 to 405 goes over the top, while 135 to 45 would go through the bottom.
  Points p = arc_points({10, 7.8}, 5.4f, 5.4f, deg(135), deg(405), 16);
  p.push_back({12.6, 13.4});
  p.push_back({7.4, 13.4});
  s.outline(std::move(p), 0.5f);
  s.line({7.6, 15.4}, {12.4, 15.4});
  s.line({8.4, 17.2}, {11.6, 17.2});
}

}  // namespace

bool sketch_213_229(IconId id, Sketch& s) {
  switch (id) {
    case 213:  // bell
      s.arc({10, 8}, 4.5f, kPi, 2 * kPi, 12);
      s.polyline({{5.5, 8}, {5.5, 12.4}, {3.6, 14.6}, {16.4, 14.6}, {14.5, 12.4}, {14.5, 8}}, 0.8f);
      bell_clapper(s);
      break;
    case 214:  // muted bell
      // The outline is broken wherever the slash along x = y passes. The dome starts near (7.1,
      // 4.5), right of the slash, the left side starts again at y = 8.6, and the rim stops at x =
      // 12.4.
      s.arc({10, 8}, 4.5f, deg(-129.6f), 0, 10);
      s.polyline({{5.5, 8.6}, {5.5, 12.4}, {3.6, 14.6}, {12.4, 14.6}}, 0.8f);
      bell_clapper(s);
      s.line({14.5, 8}, {14.5, 10.8});
      s.line({3.4, 3.4}, {16.6, 16.6});
      break;
    case 215:  // tag
      s.outline({{2.8, 5.6}, {12, 5.6}, {17.2, 10}, {12, 14.4}, {2.8, 14.4}});
      s.dot({6, 10}, 1.2f);
      break;
    case 216:  // hash
      s.line({8.4, 3}, {6.6, 17});
      s.line({13.4, 3}, {11.6, 17});
      s.line({3.6, 7.4}, {16.6, 7.4});
      s.line({3.4, 12.6}, {16.4, 12.6});
      break;
    case 217:  // sparkle
      s.outline(star_points({9.2, 9.2}, 4, 6.4f, 1.8f, -kPi / 2));
      s.line({15.4, 13.8}, {15.4, 17});
      s.line({13.8, 15.4}, {17, 15.4});
      break;
    case 218: s.outline(star_points({10, 10.6}, 5, 7.4f, 3.3f, -kPi / 2), 0.55f); break;
    case 219:  // heart
      // The right half repeats the left with x replaced by 20 - x, and all four curves meet at
      // (10, 6.3) or (10, 16.3). Change both halves together.
      s.cubic({10, 6.3}, {7.6, 2.8}, {2.4, 4.4}, {3.4, 9.2}, 14);
      s.cubic({3.4, 9.2}, {4.2, 12.6}, {8.2, 14.8}, {10, 16.3}, 12);
      s.cubic({10, 6.3}, {12.4, 2.8}, {17.6, 4.4}, {16.6, 9.2}, 14);
      s.cubic({16.6, 9.2}, {15.8, 12.6}, {11.8, 14.8}, {10, 16.3}, 12);
      break;
    case 220: user(s, {10, 6.6}, 3.2f, 17.2f, 6.2f); break;
    case 221:  // users
      user(s, {7.4, 7.2}, 2.8f, 17, 5);
      // The second person is drawn in part, since a full ring would reach x = 9.8 and run into the
      // front head, which ends at 10.2.
      s.arc({12.6, 6.4}, 2.8f, deg(-90), deg(120), 10);
      s.arc({13, 17}, 4.6f, deg(-80), 0, 8);
      break;
    case 222:  // add user
      user(s, {8, 6.6}, 3.2f, 17.2f, 5.6f);
      s.line({15.4, 6.8}, {15.4, 11.2});
      s.line({13.2, 9}, {17.6, 9});
      break;
    case 223:  // mail
      s.rect({2.4, 4}, {17.6, 16}, 1.8f, Placement::inside);
      s.polyline({{3.6, 5.6}, {10, 10.6}, {16.4, 5.6}});
      break;
    case 224:  // send
      s.outline({{17, 3}, {11.6, 17}, {8.8, 11.2}, {3, 8.4}}, 0.9f);
      // The fold runs from the inner corner straight toward the nose at (17, 3) and stops 1.2
      // short of it in x and y.
      s.line({8.8, 11.2}, {15.8, 4.2});
      break;
    case 225:  // message
      s.outline({{3, 3.6}, {17, 3.6}, {17, 13.8}, {8.2, 13.8}, {3, 17.2}}, 1.2f);
      break;
    case 226:  // flag
      s.line({4, 2.8}, {4, 17.4});
      s.cubic({4, 3.6}, {7.5, 1.6}, {11, 5.6}, {16, 3.6}, 12);
      // The same curve as the top edge moved down by 7.8, which is also the length of the line
      // closing the right side.
      s.cubic({4, 11.4}, {7.5, 9.4}, {11, 13.4}, {16, 11.4}, 12);
      s.line({16, 3.6}, {16, 11.4});
      break;
    case 227:  // award
      s.ring({10, 7.6}, 4.6f);
      s.polyline({{7, 11.2}, {5.8, 17.2}, {10, 15}, {14.2, 17.2}, {13, 11.2}}, 0.6f);
      break;
    case 228: flame(s); break;
    case 229: bulb(s); break;
    default: return false;
  }
  return true;
}

}  // namespace korvane::orvex::icons
