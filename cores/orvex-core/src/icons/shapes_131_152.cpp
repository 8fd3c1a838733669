// Status and security: ids 131 to 152.
#include "icons/shapes.hpp"

#include <cmath>

namespace korvane::orvex::icons {

namespace {

constexpr Pt kCentre{10, 10};

void status_ring(Sketch& s) { s.ring(kCentre, 7.2f); }

struct Cubic {
  Pt p0, p1, p2, p3;
  Pt point(float t) const {
    const float u = 1 - t;
    const float a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
    return {a * p0.x + b * p1.x + c * p2.x + d * p3.x, a * p0.y + b * p1.y + c * p2.y + d * p3.y};
  }
};

constexpr Cubic kLidTop{{2.2, 10}, {6, 3.8}, {14, 3.8}, {17.8, 10}};
constexpr Cubic kLidBottom{{17.8, 10}, {14, 16.2}, {6, 16.2}, {2.2, 10}};

// Samples the part of `c` between t0 and t1, as a cubic primitive over that range would.
void cubic_part(Sketch& s, const Cubic& c, float t0, float t1, int segments) {
  Points p;
  p.reserve(segments + 1);
  for (int k = 0; k <= segments; ++k) p.push_back(c.point(t0 + (t1 - t0) * k / segments));
  s.polyline(std::move(p), 0);
}

// Where `c` crosses the diagonal y = x, on the half of the curve given by [lo, hi].
float diagonal_crossing(const Cubic& c, float lo, float hi) {
  auto side = [&](float t) { const Pt p = c.point(t); return p.y - p.x; };
  const bool rising = side(lo) < 0;
  for (int i = 0; i < 40; ++i) {
    const float mid = (lo + hi) / 2;
    ((side(mid) < 0) == rising ? lo : hi) = mid;
  }
  return (lo + hi) / 2;
}

void eye(Sketch& s) {
  Points p;
  p.reserve(32);
  for (const Cubic* c : {&kLidTop, &kLidBottom}) {
    for (int k = 0; k < 16; ++k) p.push_back(c->point(k / 16.0f));
  }
  s.outline(std::move(p));
  s.ring(kCentre, 2.35f);
}

// The eye with a slash from the upper left to the lower right; each lid leaves a gap of
// about 1.6 units on both sides of the slash.
void eye_crossed(Sketch& s) {
  constexpr float gap = 0.11f;
  const float top = diagonal_crossing(kLidTop, 0, 0.5f);
  const float bottom = diagonal_crossing(kLidBottom, 0, 0.5f);
  cubic_part(s, kLidTop, 0, top - gap, 8);
  cubic_part(s, kLidTop, top + gap, 1, 8);
  cubic_part(s, kLidBottom, 0, bottom - gap, 8);
  cubic_part(s, kLidBottom, bottom + gap, 1, 8);
  s.arc(kCentre, 2.35f, deg(-100), deg(10), 8);
  s.line({3.4, 3.4}, {16.6, 16.6});
}

void lock_body(Sketch& s) { s.rect({3.8, 8.6}, {16.2, 17.4}, 2, Placement::inside); }

void shield(Sketch& s) {
  s.outline({{10, 2.6}, {16, 4.8}, {16, 10}, {14.4, 13.8}, {10, 17.4}, {5.6, 13.8}, {4, 10}, {4, 4.8}}, 1.2f);
}

// The hook of a question mark: most of a small circle, then down to the stem.
void question_hook(Sketch& s) {
  Points p = arc_points({10, 8.1}, 2.3f, 2.3f, deg(196), deg(410), 12);
  p.push_back({10, 11.4});
  p.push_back({10, 11.9});
  s.polyline(std::move(p), 0.15f);
}

// Ridges far enough apart to stay separate at 16 px: an outer arch, two nested loops whose
// legs run on downward, and the broken ends of the outer arch.
void fingerprint(Sketch& s) {
  const Pt c{10, 10.8};
  s.arc(c, 6.8f, deg(200), deg(340), 12);
  Points outer{{6, 16.8}};
  Points outer_arc = arc_points(c, 4, 4, kPi, 2 * kPi, 12);
  outer.insert(outer.end(), outer_arc.begin(), outer_arc.end());
  outer.push_back({14, 13.8});
  s.polyline(std::move(outer), 0.15f);
  Points inner{{8.6, 13.8}};
  Points inner_arc = arc_points(c, 1.4f, 1.4f, kPi, 2 * kPi, 8);
  inner.insert(inner.end(), inner_arc.begin(), inner_arc.end());
  inner.push_back({11.4, 15.2});
  inner.push_back({10.8, 17.4});
  s.polyline(std::move(inner), 0.15f);
  s.line({3.6, 11.4}, {3.9, 13.2});
  s.line({16.4, 11.4}, {16.1, 14.4});
}

}  // namespace

bool sketch_131_152(IconId id, Sketch& s) {
  switch (id) {
    case 131: s.polyline({{4, 10.2}, {8, 14.2}, {16, 6}}); break;
    case 132:  // information
      status_ring(s);
      s.dot({10, 6.6}, 0.9f);
      s.line({10, 9.4}, {10, 14});
      break;
    case 133:  // warning
      s.outline({{10, 2.9}, {17.5, 16.3}, {2.5, 16.3}}, 1.45f);
      s.line({10, 8.2}, {10, 12.1});
      s.dot({10, 14.3}, 0.85f);
      break;
    case 134:  // error
      status_ring(s);
      s.line({10, 6.2}, {10, 11.2});
      s.dot({10, 13.8}, 0.9f);
      break;
    case 135: eye(s); break;
    case 136: eye_crossed(s); break;
    case 137:  // closed lock
      lock_body(s);
      s.arc({10, 6.4}, 3.3f, kPi, 2 * kPi, 10);
      s.line({6.7, 6.4}, {6.7, 8.6});
      s.line({13.3, 6.4}, {13.3, 8.6});
      s.dot({10, 13}, 1.2f);
      break;
    case 138:  // open lock
      lock_body(s);
      s.arc({10, 6.4}, 3.3f, kPi, deg(328.5f), 10);
      s.line({6.7, 6.4}, {6.7, 8.6});
      s.dot({10, 13}, 1.2f);
      break;
    case 139:  // success
      status_ring(s);
      s.polyline({{6.8, 10.2}, {9, 12.4}, {13.4, 7.8}});
      break;
    case 140:  // cancel
      status_ring(s);
      s.line({7.4, 7.4}, {12.6, 12.6});
      s.line({12.6, 7.4}, {7.4, 12.6});
      break;
    case 141:  // help
      status_ring(s);
      question_hook(s);
      s.dot({10, 14.3}, 0.92f);
      break;
    case 142:  // remove
      status_ring(s);
      s.line({6.8, 10}, {13.2, 10});
      break;
    case 143:  // add
      status_ring(s);
      s.line({10, 6.8}, {10, 13.2});
      s.line({6.8, 10}, {13.2, 10});
      break;
    case 144:  // blocked
      status_ring(s);
      s.line({4.9, 4.9}, {15.1, 15.1});
      break;
    case 145: shield(s); break;
    case 146:
      shield(s);
      s.polyline({{7.2, 10}, {9.2, 12}, {12.8, 8.2}});
      break;
    case 147:
      shield(s);
      s.line({10, 6.4}, {10, 10.4});
      s.dot({10, 13.2}, 0.9f);
      break;
    case 148:  // key
      s.ring({6.2, 13.8}, 3.2f);
      s.line({8.5, 11.5}, {16.6, 3.4});
      s.line({14.4, 5.6}, {16, 7.2});
      s.line({12, 8}, {13.4, 9.4});
      break;
    case 149: fingerprint(s); break;
    case 150: {  // verified badge
      Points rosette;
      rosette.reserve(16);
      for (int k = 0; k < 16; ++k) rosette.push_back(polar(kCentre, k % 2 == 0 ? 7.2f : 5.8f, deg(22.5f * k)));
      s.outline(std::move(rosette));
      s.polyline({{7.2, 10.2}, {9.2, 12.2}, {13, 8}});
      break;
    }
    case 151:  // loading
      for (int k = 0; k < 8; ++k) s.line(polar(kCentre, 4, deg(45.0f * k)), polar(kCentre, 7.2f, deg(45.0f * k)));
      break;
    case 152:  // hourglass
      s.polyline({{5.2, 3.4}, {5.2, 6}, {14.8, 14}, {14.8, 16.6}}, 1.3f);
      s.polyline({{14.8, 3.4}, {14.8, 6}, {5.2, 14}, {5.2, 16.6}}, 1.3f);
      s.line({3.8, 3.4}, {16.2, 3.4});
      s.line({3.8, 16.6}, {16.2, 16.6});
      break;
    default: return false;
  }
  return true;
}

}  // namespace korvane::orvex::icons
