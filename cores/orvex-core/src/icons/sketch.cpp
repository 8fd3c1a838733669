/*
 * Records an icon as an ordered list of primitives in a square 20 units wide, and holds the
 * geometry behind them. Arcs, ellipses and cubics are first sampled into positions, then stored as
 * open or closed paths with corner radius 0. Other paths keep their radius beside their raw
 * positions; rounded_polyline does the rounding as a separate step that Sketch itself does not
 * call. The mirror methods rewrite stored primitives, so they must come after the drawing they are
 * meant to flip. Angles are in radians and, with y downward, grow clockwise on screen.
 */
#include "icons/sketch.hpp"

#include <algorithm>
#include <cmath>

namespace korvane::orvex::icons {

float deg(float degrees) { return degrees * kPi / 180.0f; }

Pt polar(Pt centre, float radius, float angle) {
  return {centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle)};
}

namespace {

// Appends the six arc positions that replace corner `p`, or `p` itself when the corner is too
// straight, too folded or too small to round.
void round_corner(Pt prev, Pt p, Pt next, float r, Points& out) {
  const double ux = prev.x - p.x, uy = prev.y - p.y;
  const double vx = next.x - p.x, vy = next.y - p.y;
  const double lu = std::hypot(ux, uy), lv = std::hypot(vx, vy);
  // A repeated position gives an edge without direction, and the divisions below need a length.
  if (lu < 0.0001 || lv < 0.0001) return out.push_back(p);
  const double ax = ux / lu, ay = uy / lu, bx = vx / lv, by = vy / lv;
  const double c = std::clamp(ax * bx + ay * by, -1.0, 1.0);
  // c is the cosine of the angle between the two edges: near -1 the path runs straight on, near 1
  // it folds back on itself. The limit leaves corners within about 5 degrees of either case as
  // they are.
  if (std::abs(c) > 0.996) return out.push_back(p);
  const double half = std::acos(c) / 2;
  const double t = std::tan(half), s = std::sin(half);
  if (std::abs(t) < 0.0001 || std::abs(s) < 0.0001) return out.push_back(p);
  // d is the distance from the corner to where the arc touches each edge. The cap of 0.45 keeps
  // the arcs at both ends of an edge from meeting. A right angle with r = 2 and edges of 10 and 3
  // gives d = min(2, 4.5, 1.35) = 1.35, and the radius rho shrinks to 1.35 as well.
  const double d = std::min({r / t, 0.45 * lu, 0.45 * lv});
  const double rho = t * d;
  if (rho < 0.03) return out.push_back(p);
  const double mx = ax + bx, my = ay + by;
  const double lm = std::hypot(mx, my);
  if (lm < 0.0001) return out.push_back(p);
  // The centre lies on the line halving the angle, rho / sin(half) from the corner, which puts it
  // at distance rho from both edges.
  const double cx = p.x + mx / lm * (rho / s), cy = p.y + my / lm * (rho / s);
  const double a1 = std::atan2(p.y + ay * d - cy, p.x + ax * d - cx);
  const double a2 = std::atan2(p.y + by * d - cy, p.x + bx * d - cx);
  double sweep = a2 - a1;
  constexpr double pi = 3.14159265358979323846;
  // atan2 jumps at pi, so the plain difference may go the long way round: from 170 to -170 degrees
  // it is -340, which becomes 20.
  if (sweep > pi) sweep -= 2 * pi;
  if (sweep < -pi) sweep += 2 * pi;
  for (int k = 0; k <= 5; ++k) {
    const double a = a1 + sweep * k / 5;
    out.push_back({static_cast<float>(cx + rho * std::cos(a)), static_cast<float>(cy + rho * std::sin(a))});
  }
}

}  // namespace

Points rounded_polyline(std::span<const Pt> positions, float r, bool closed) {
  const std::size_t n = positions.size();
  // Fewer than three positions have no corner to round. Returning here also keeps an empty list
  // away from n - 1 and the modulo below.
  if (n < 3 || r <= 0.02f) return Points(positions.begin(), positions.end());
  Points out;
  out.reserve(5 * n);
  for (std::size_t i = 0; i < n; ++i) {
    // The ends of an open path have one neighbour each, so they are kept exactly.
    if (!closed && (i == 0 || i == n - 1)) {
      out.push_back(positions[i]);
      continue;
    }
    // The index wraps round for closed paths; adding n before subtracting 1 keeps the unsigned
    // value from underflowing at i = 0. Neighbours come from the input, not from corners already
    // rounded.
    round_corner(positions[(i + n - 1) % n], positions[i], positions[(i + 1) % n], r, out);
  }
  return out;
}

// Returns segments + 1 positions with both ends included. The sign of end - start sets the
// direction, and angles are not wrapped, so sweeps beyond a full turn are possible. `segments`
// must be at least 1, as it is a divisor.
Points arc_points(Pt centre, float rx, float ry, float start, float end, int segments) {
  Points out;
  out.reserve(segments + 1);
  for (int i = 0; i <= segments; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(segments);
    const float angle = t * end + (1 - t) * start;
    out.push_back({centre.x + rx * std::cos(angle), centre.y + ry * std::sin(angle)});
  }
  return out;
}

Points ellipse_points(Pt centre, float rx, float ry, int count) {
  Points out;
  out.reserve(count);
  for (int i = 0; i < count; ++i) {
    // Stops one step short of the full turn, because the outline closes the last edge: 18
    // positions lie 20 degrees apart, the last at 340.
    const float angle = static_cast<float>(i) / static_cast<float>(count) * 2 * kPi;
    out.push_back({centre.x + rx * std::cos(angle), centre.y + ry * std::sin(angle)});
  }
  return out;
}

Points cubic_points(Pt p0, Pt p1, Pt p2, Pt p3, int segments) {
  Points out;
  out.reserve(segments + 1);
  for (int i = 0; i <= segments; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(segments);
    const float s = 1 - t;
    // The four weights add up to 1. At t = 0 just p0 counts and at t = 1 just p3, so curves that
    // share an end position join exactly.
    const float a = s * s * s, b = 3 * s * s * t, c = 3 * s * t * t, d = t * t * t;
    out.push_back({a * p0.x + b * p1.x + c * p2.x + d * p3.x, a * p0.y + b * p1.y + c * p2.y + d * p3.y});
  }
  return out;
}

void Sketch::line(Pt a, Pt b, float width) { primitives_.push_back(LinePrim{a, b, width}); }

void Sketch::polyline(Points points, float radius) {
  primitives_.push_back(OpenPrim{std::move(points), radius});
}

void Sketch::polyline(std::initializer_list<Pt> points, float radius) {
  polyline(Points(points), radius);
}

void Sketch::outline(Points points, float radius) {
  primitives_.push_back(OutlinePrim{std::move(points), radius});
}

void Sketch::outline(std::initializer_list<Pt> points, float radius) {
  outline(Points(points), radius);
}

void Sketch::triangle(Pt a, Pt b, Pt c, float radius) {
  primitives_.push_back(TrianglePrim{{a, b, c}, radius});
}

void Sketch::arc(Pt centre, float radius, float start, float end, int segments) {
  // Radius 0 asks for no corner rounding, since the samples already follow the curve.
  polyline(arc_points(centre, radius, radius, start, end, segments), 0);
}

void Sketch::elliptic_arc(Pt centre, float rx, float ry, float start, float end, int segments) {
  polyline(arc_points(centre, rx, ry, start, end, segments), 0);
}

void Sketch::cubic(Pt p0, Pt p1, Pt p2, Pt p3, int segments) {
  polyline(cubic_points(p0, p1, p2, p3, segments), 0);
}

void Sketch::ellipse(Pt centre, float rx, float ry, int count) {
  outline(ellipse_points(centre, rx, ry, count), 0);
}

void Sketch::ring(Pt centre, float radius) { primitives_.push_back(RingPrim{centre, radius}); }

void Sketch::dot(Pt centre, float radius) { primitives_.push_back(DotPrim{centre, radius}); }

void Sketch::rect(Pt min, Pt max, float corner, Placement placement) {
  primitives_.push_back(RectPrim{min, max, corner, placement});
}

namespace {

// Visitor with one overload for each kind of primitive stored above; std::visit needs a match for
// whatever the list can hold, so a new kind needs an overload here. Widths and radii stay the same
// under a reflection.
struct Reflect {
  bool across_x;
  Pt operator()(Pt p) const { return across_x ? Pt{20 - p.x, p.y} : Pt{p.x, 20 - p.y}; }
  void operator()(Points& points) const {
    for (Pt& p : points) p = (*this)(p);
  }
  void operator()(LinePrim& l) const { l.a = (*this)(l.a), l.b = (*this)(l.b); }
  void operator()(OpenPrim& o) const { (*this)(o.points); }
  void operator()(OutlinePrim& o) const { (*this)(o.points); }
  void operator()(TrianglePrim& t) const { (*this)(t.points); }
  void operator()(RingPrim& r) const { r.centre = (*this)(r.centre); }
  void operator()(DotPrim& d) const { d.centre = (*this)(d.centre); }
  void operator()(RectPrim& r) const {
    // Reflection swaps the sides, so min and max are sorted again. A box from x = 2.4 to 15.8
    // gives 17.6 and 4.2, stored as 4.2 to 17.6.
    const Pt a = (*this)(r.min), b = (*this)(r.max);
    r.min = {std::min(a.x, b.x), std::min(a.y, b.y)};
    r.max = {std::max(a.x, b.x), std::max(a.y, b.y)};
  }
};

}  // namespace

// Flips left and right for the primitives from index `first` to the end; earlier ones stay put, so
// part of an icon can be mirrored. A `first` at or past the end changes nothing.
void Sketch::mirror_x(std::size_t first) {
  for (std::size_t i = first; i < primitives_.size(); ++i) std::visit(Reflect{true}, primitives_[i]);
}

// Flips top and bottom in the same way, with y becoming 20 - y.
void Sketch::mirror_y(std::size_t first) {
  for (std::size_t i = first; i < primitives_.size(); ++i) std::visit(Reflect{false}, primitives_[i]);
}

}  // namespace korvane::orvex::icons
