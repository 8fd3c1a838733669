/*
 * Draws the primitives of an icon sketch with a painter. paint_sketch visits each primitive and
 * PrimitivePainter picks the helper for it; positions go through canvas.map and lengths are
 * multiplied by canvas.unit. Paths, rings and rectangle outlines use canvas.stroke(), while fills,
 * single lines and round caps use fill_color, so strokes and their caps match only when both
 * colours are the same.
 */
#include "icons/canvas.hpp"

#include <algorithm>
#include <cmath>

namespace korvane::orvex::icons {

namespace {

constexpr float kMinDotRadius = 0.75f;       // pt
constexpr float kMinLineHalfWidth = 0.45f;   // pt
constexpr int kLinePositionsPerEnd = 7;

StrokeKind stroke_kind(Placement placement) {
  // Every placement other than centred strokes inside the edge, so the outline does not grow past
  // the rectangle.
  return placement == Placement::centred ? StrokeKind::middle : StrokeKind::inside;
}

struct PrimitivePainter {
  const IconCanvas& canvas;

  void operator()(const LinePrim& l) const { stroke_line(canvas, l.a, l.b, l.width); }
  void operator()(const OpenPrim& o) const {
    // Corners are rounded before mapping, so the radius is in the same design units as the points.
    stroke_open_path(canvas, canvas.map(rounded_polyline(o.points, o.radius, false)));
  }
  void operator()(const OutlinePrim& o) const { stroke_path(canvas, o.points, o.radius); }
  void operator()(const TrianglePrim& t) const { fill_triangle(canvas, t.points, t.radius); }
  void operator()(const RingPrim& r) const {
    canvas.painter.circle_stroke(canvas.map(r.centre), r.radius * canvas.unit, canvas.stroke());
  }
  void operator()(const DotPrim& d) const {
    // The lower limit keeps dots visible in small icons: radius 0.5 at unit 0.8 would be 0.4 pt
    // and is drawn at 0.75.
    canvas.painter.circle_filled(canvas.map(d.centre), std::max(d.radius * canvas.unit, kMinDotRadius),
                                 canvas.fill_color);
  }
  void operator()(const RectPrim& r) const {
    const Rect rect{canvas.map(r.min), canvas.map(r.max)};
    const auto radius = CornerRadius::same(std::clamp(std::round(r.corner * canvas.unit), 0.0f, 127.0f));
    if (r.placement == Placement::fill) {
      canvas.painter.rect_filled(rect, radius, canvas.fill_color);
    } else {
      canvas.painter.rect_stroke(rect, radius, canvas.stroke(), stroke_kind(r.placement));
    }
  }
};

}  // namespace

std::vector<Vec2> IconCanvas::map(std::span<const Pt> points) const {
  std::vector<Vec2> out;
  out.reserve(points.size());
  for (Pt p : points) out.push_back(map(p));
  return out;
}

Stroke IconCanvas::stroke() const {
  // Written as a negation so that a NaN width also gives the empty stroke.
  if (!(stroke_width > 0) || stroke_color.is_transparent()) return {};
  return {stroke_width, stroke_color};
}

void stroke_path(const IconCanvas& canvas, std::span<const Pt> positions, float radius) {
  std::vector<Vec2> points = canvas.map(rounded_polyline(positions, radius, true));
  // Fewer than three points enclose no area.
  if (points.size() < 3) return;
  canvas.painter.path(std::move(points), true, Color::transparent(), canvas.stroke());
}

void fill_triangle(const IconCanvas& canvas, std::span<const Pt> positions, float radius) {
  std::vector<Vec2> points = canvas.map(rounded_polyline(positions, radius, true));
  if (points.size() < 3) return;
  canvas.painter.path(std::move(points), true, canvas.fill_color, {});
}

void stroke_open_path(const IconCanvas& canvas, std::vector<Vec2> points) {
  if (points.size() < 2) return;
  // The end points are copied out first, because `points` is moved into the painter before the
  // caps are drawn.
  const Vec2 first = points.front(), last = points.back();
  canvas.painter.path(std::move(points), false, Color::transparent(), canvas.stroke());
  // Round caps; a translucent colour would show each cap darker where it overlaps the stroke.
  if (!canvas.fill_color.is_opaque()) return;
  canvas.painter.circle_filled(first, canvas.stroke_width / 2, canvas.fill_color);
  canvas.painter.circle_filled(last, canvas.stroke_width / 2, canvas.fill_color);
}

void stroke_line(const IconCanvas& canvas, Pt a, Pt b, float width) {
  const Vec2 pa = canvas.map(a), pb = canvas.map(b);
  // Width 1.5 at unit 0.5 gives a half-width of 0.375 pt, which is raised to 0.45.
  const float half = std::max(width * 0.5f * canvas.unit, kMinLineHalfWidth);
  // Points this close together give no usable direction for atan2, so the line becomes a dot.
  if ((pb - pa).length() < 0.001f) {
    canvas.painter.circle_filled(pa, half, canvas.fill_color);
    return;
  }
  // A stadium with exact half circles at both ends, whatever the toolkit's stroke style.
  const float theta = std::atan2(pb.y - pa.y, pb.x - pa.x);
  std::vector<Vec2> points;
  points.reserve(2 * kLinePositionsPerEnd);
  // Seven positions in steps of 30° cover a half circle around `b`, from -90° to +90° of the
  // line's direction. The second loop goes on from +90° around `a`, so the outline runs one way
  // round and its long sides join the arcs without crossing.
  for (int k = 0; k < kLinePositionsPerEnd; ++k) points.push_back(polar(pb, half, theta - kPi / 2 + k * kPi / 6));
  for (int k = 0; k < kLinePositionsPerEnd; ++k) points.push_back(polar(pa, half, theta + kPi / 2 + k * kPi / 6));
  canvas.painter.path(std::move(points), true, canvas.fill_color, {});
}

void paint_sketch(const IconCanvas& canvas, const Sketch& sketch) {
  // A fully faded or clipped-away painter shows nothing; skip the tessellation.
  if (!canvas.painter.is_visible()) return;
  for (const Primitive& primitive : sketch.primitives()) std::visit(PrimitivePainter{canvas}, primitive);
}

}  // namespace korvane::orvex::icons
