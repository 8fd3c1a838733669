#pragma once

#include <initializer_list>
#include <span>
#include <variant>
#include <vector>

#include "toolkit/geometry.hpp"

namespace korvane::orvex::icons {

// A position in the 20 x 20 design box: x grows to the right, y downward, (10, 10) is the centre.
using Pt = Vec2;

using Points = std::vector<Pt>;

inline constexpr float kStroke = 1.42f;            // every path stroke, in design units
inline constexpr float kPolylineRadius = 0.38f;    // usual corner radius of an open polyline
inline constexpr float kOutlineRadius = 0.45f;     // usual corner radius of a closed outline
inline constexpr float kPi = 3.14159265358979f;

float deg(float degrees);
Pt polar(Pt centre, float radius, float angle);

// Replaces the corners of a position list by six-position arcs of radius r (design units).
// An open list keeps its two end positions; a corner never takes more than 0.45 of either leg.
Points rounded_polyline(std::span<const Pt> positions, float r, bool closed);

// Point generators in design units. Angles are radians from +x toward +y (clockwise on screen).
Points arc_points(Pt centre, float rx, float ry, float start, float end, int segments);
Points ellipse_points(Pt centre, float rx, float ry, int count);
Points cubic_points(Pt p0, Pt p1, Pt p2, Pt p3, int segments);

enum class Placement : unsigned char { inside, centred, fill };

// The primitives an icon is made of, in design units.
struct LinePrim {  // filled capsule
  Pt a, b;
  float width = kStroke;
};
struct OpenPrim {  // open stroke with round caps; rounded first when radius > 0.02
  Points points;
  float radius = 0;
};
struct OutlinePrim {  // closed stroke, every corner rounded, no fill
  Points points;
  float radius = 0;
};
struct TrianglePrim {  // closed rounded triangle, filled, no stroke
  Points points;
  float radius = 0;
};
struct RingPrim {
  Pt centre;
  float radius = 0;
};
struct DotPrim {
  Pt centre;
  float radius = 0;
};
struct RectPrim {
  Pt min, max;
  float corner = 0;
  Placement placement = Placement::inside;
};

using Primitive =
    std::variant<LinePrim, OpenPrim, OutlinePrim, TrianglePrim, RingPrim, DotPrim, RectPrim>;

// The ordered primitive list of one icon. Later primitives paint over earlier ones.
class Sketch {
 public:
  void line(Pt a, Pt b, float width = kStroke);
  void polyline(Points points, float radius = kPolylineRadius);
  void polyline(std::initializer_list<Pt> points, float radius = kPolylineRadius);
  void outline(Points points, float radius = kOutlineRadius);
  void outline(std::initializer_list<Pt> points, float radius = kOutlineRadius);
  void triangle(Pt a, Pt b, Pt c, float radius);
  void arc(Pt centre, float radius, float start, float end, int segments);
  void elliptic_arc(Pt centre, float rx, float ry, float start, float end, int segments);
  void cubic(Pt p0, Pt p1, Pt p2, Pt p3, int segments);
  void ellipse(Pt centre, float rx, float ry, int count = 18);
  void ring(Pt centre, float radius);
  void dot(Pt centre, float radius);
  void rect(Pt min, Pt max, float corner, Placement placement);

  // Reflects the primitives from index `first` on about the vertical (mirror_x) or
  // horizontal (mirror_y) centre line of the design box.
  void mirror_x(std::size_t first = 0);
  void mirror_y(std::size_t first = 0);
  std::size_t size() const { return primitives_.size(); }

  const std::vector<Primitive>& primitives() const { return primitives_; }

 private:
  std::vector<Primitive> primitives_;
};

}  // namespace korvane::orvex::icons
