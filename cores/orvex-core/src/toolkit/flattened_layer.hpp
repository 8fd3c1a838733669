#pragma once
// Shapes faded as one layer. ImGui blends every triangle over what lies below it, so two
// translucent strokes that cross are darker where they cross. A layer is therefore drawn opaque
// into a draw list of its own, that list is rasterised here at the screen's pixels (each
// triangle composited over the ones before it, as the renderer would), and the result is handed
// to the real draw list as rectangles that each cover whole pixels and never overlap, faded once.

struct ImDrawList;

namespace korvane::orvex {

struct Rect;

// Adds to `into` the picture of every untextured triangle of `drawn`, faded by `opacity`.
// `pixels_per_point` is the framebuffer scale; only pixels whose centres lie in `clip` (points)
// and in each command's clip rectangle are painted.
void add_flattened_layer(const ImDrawList& drawn, ImDrawList& into, float opacity, float pixels_per_point,
                         const Rect& clip);

}  // namespace korvane::orvex
