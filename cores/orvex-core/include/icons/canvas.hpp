#pragma once

#include <span>
#include <vector>

#include "icons/sketch.hpp"
#include "toolkit/painter.hpp"

namespace korvane::orvex::icons {

// The drawing state of one icon: where its design box lies on screen and how it is inked.
struct IconCanvas {
  const Painter& painter;
  Vec2 origin;         // top-left corner of the icon square, pt
  float stroke_width;  // 1.42 design units, in pt
  Color stroke_color;
  float unit;  // pt per design unit
  Color fill_color;

  Vec2 map(Pt p) const { return {origin.x + p.x * unit, origin.y + p.y * unit}; }
  std::vector<Vec2> map(std::span<const Pt> points) const;
  // The canvas stroke, or an empty one when it would paint nothing.
  Stroke stroke() const;
};

// Rounds `positions` as a closed list, maps them and strokes the closed path without fill.
void stroke_path(const IconCanvas& canvas, std::span<const Pt> positions, float radius);
// Rounds the three positions as a closed list and fills the path, without stroke.
void fill_triangle(const IconCanvas& canvas, std::span<const Pt> positions, float radius);
// Strokes an open path already in pt; an opaque colour adds round caps at both ends.
void stroke_open_path(const IconCanvas& canvas, std::vector<Vec2> points);
// A filled capsule from a to b (design units) never thinner than 0.9 pt.
void stroke_line(const IconCanvas& canvas, Pt a, Pt b, float width);

// Paints every primitive of `sketch` in order.
void paint_sketch(const IconCanvas& canvas, const Sketch& sketch);

}  // namespace korvane::orvex::icons
