/*
 * Rasterises an ImGui draw list on the CPU and hands the picture on as solid rectangles.
 * add_flattened_layer works out the pixel box shared by the vertices and the clip,
 * FlatLayer::composite blends the triangles into a float buffer of that size in command order, and
 * emit then fades the buffer and writes it to the target list. Positions are multiplied by
 * pixels_per_point on the way in and divided by it in emit, so the buffer works in whole pixels
 * while both draw lists stay in points.
 */
#include "toolkit/flattened_layer.hpp"

#include <imgui.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "toolkit/geometry.hpp"

namespace korvane::orvex {
namespace {

using Premultiplied = std::array<float, 4>;

// Half-open: x1 and y1 lie one past the last pixel. Boxes that do not overlap intersect to an
// inverted box, which empty() also reports as empty.
struct PixelBox {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  int width() const { return x1 - x0; }
  int height() const { return y1 - y0; }
  bool empty() const { return width() <= 0 || height() <= 0; }
};

// The pixels whose centres lie inside the rectangle (in pixels).
PixelBox pixels_within(float min_x, float min_y, float max_x, float max_y) {
  // Pixel n has its centre at n + 0.5. The range 0.6 to 2.5 gives ceil(0.1) = 1 and floor(2.0) + 1
  // = 3, so pixels 1 and 2. The limit of a million on the outward side keeps the conversion to int
  // in range for an unbounded clip.
  const auto first = [](float v) { return int(std::ceil(std::max(v, -1e6f) - 0.5f)); };
  const auto end = [](float v) { return int(std::floor(std::min(v, 1e6f) - 0.5f)) + 1; };
  return {first(min_x), first(min_y), end(max_x), end(max_y)};
}

PixelBox intersect_boxes(const PixelBox& a, const PixelBox& b) {
  return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}

// Twice the signed area of a, b and the point: zero on the line through a and b, and positive when
// the three run clockwise on screen, where y grows downwards. For (0,0), (4,0) and (0,3) it is 12.
float layer_edge_function(ImVec2 a, ImVec2 b, float px, float py) {
  return (b.x - a.x) * (py - a.y) - (b.y - a.y) * (px - a.x);
}

// Top-left rule: a pixel centre on an edge shared by two triangles belongs to one of them only.
bool layer_owns_edge(ImVec2 a, ImVec2 b, bool clockwise) {
  // Walking a triangle clockwise on screen, its top edge runs right and its left edges run up;
  // counter-clockwise, both directions are reversed.
  const float dx = b.x - a.x, dy = b.y - a.y;
  const bool top = dy == 0 && (clockwise ? dx > 0 : dx < 0);
  const bool left = clockwise ? dy < 0 : dy > 0;
  return top || left;
}

// The result is still straight colour despite its type; composite multiplies by alpha after
// interpolating. Index 3 is alpha.
Premultiplied straight_to_float(ImU32 c) {
  Premultiplied out;
  for (int i = 0; i < 4; ++i) out[std::size_t(i)] = float((c >> (8 * i)) & 0xFF) / 255.0f;
  return out;
}

class FlatLayer {
 public:
  // The box must not be empty, since a negative width would become a huge size. The pixels start
  // as zeros, that is, fully transparent.
  explicit FlatLayer(PixelBox box) : box_(box), pixels_(std::size_t(box.width()) * std::size_t(box.height())) {}

  // Composites the triangle (positions in pixels, straight colours) over the layer, the way
  // the renderer blends: source alpha, one minus source alpha.
  void composite(const std::array<ImVec2, 3>& p, const std::array<ImU32, 3>& colour, const PixelBox& clip) {
    const float area = layer_edge_function(p[0], p[1], p[2].x, p[2].y);
    // A zero area would make the weights sum to zero and the division below fail; a non-finite one
    // comes from positions that cannot be turned into pixels.
    if (area == 0.0f || !std::isfinite(area)) return;
    const bool clockwise = area > 0.0f;
    // Keeping within box_ is what makes each at(x, y) below a valid index.
    const PixelBox box = intersect_boxes(intersect_boxes(box_, clip), pixels_within(std::min({p[0].x, p[1].x, p[2].x}),
                                                                        std::min({p[0].y, p[1].y, p[2].y}),
                                                                        std::max({p[0].x, p[1].x, p[2].x}),
                                                                        std::max({p[0].y, p[1].y, p[2].y})));
    if (box.empty()) return;
    const std::array<Premultiplied, 3> c{straight_to_float(colour[0]), straight_to_float(colour[1]),
                                         straight_to_float(colour[2])};
    const std::array<bool, 3> owned{layer_owns_edge(p[1], p[2], clockwise), layer_owns_edge(p[2], p[0], clockwise),
                                    layer_owns_edge(p[0], p[1], clockwise)};
    for (int y = box.y0; y < box.y1; ++y) {
      for (int x = box.x0; x < box.x1; ++x) {
        const float px = float(x) + 0.5f, py = float(y) + 0.5f;
        // Weight k is measured from the edge opposite corner k, so it is that corner's share of
        // the colour once divided by the sum.
        std::array<float, 3> w{layer_edge_function(p[1], p[2], px, py), layer_edge_function(p[2], p[0], px, py),
                               layer_edge_function(p[0], p[1], px, py)};
        bool inside = true;
        for (std::size_t k = 0; k < 3; ++k) {
          // Inside a counter-clockwise triangle the weights are negative; flipping them lets both
          // windings use one test.
          if (!clockwise) w[k] = -w[k];
          if (w[k] < 0.0f || (w[k] == 0.0f && !owned[k])) inside = false;
        }
        if (!inside) continue;
        const float sum = w[0] + w[1] + w[2];
        Premultiplied source{};
        for (std::size_t i = 0; i < 4; ++i) source[i] = (w[0] * c[0][i] + w[1] * c[1][i] + w[2] * c[2][i]) / sum;
        Premultiplied& dst = at(x, y);
        const float alpha = std::clamp(source[3], 0.0f, 1.0f);
        // The buffer holds colour already multiplied by alpha. White at alpha 0.5 over an empty
        // pixel stores 0.5 and 0.5; a second such triangle stores 0.75 and 0.75, which still
        // divides back to white.
        for (std::size_t i = 0; i < 3; ++i) dst[i] = source[i] * alpha + dst[i] * (1.0f - alpha);
        dst[3] = alpha + dst[3] * (1.0f - alpha);
      }
    }
  }

  // The layer faded by `opacity` as straight ImGui colours, one rectangle per run of equal
  // pixels along a row.
  void emit(ImDrawList& into, float opacity, float pixels_per_point) const {
    for (int y = box_.y0; y < box_.y1; ++y) {
      int run_start = box_.x0;
      ImU32 run_colour = 0;
      // The extra step at x1 has colour 0 and so closes a visible run that reaches the end of the
      // row.
      for (int x = box_.x0; x <= box_.x1; ++x) {
        const ImU32 colour = x < box_.x1 ? faded(at(x, y), opacity) : 0;
        if (x > run_start && colour == run_colour) continue;
        if (x > run_start && (run_colour & IM_COL32_A_MASK) != 0) {
          into.AddRectFilled(ImVec2(float(run_start) / pixels_per_point, float(y) / pixels_per_point),
                             ImVec2(float(x) / pixels_per_point, float(y + 1) / pixels_per_point), run_colour);
        }
        run_start = x;
        run_colour = colour;
      }
    }
  }

 private:
  static ImU32 faded(const Premultiplied& p, float opacity) {
    const float alpha = std::clamp(p[3], 0.0f, 1.0f);
    const auto byte = [](float v) { return ImU32(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    // The fade touches alpha alone: a stored 0.75 at opacity 0.5 becomes 96 of 255. The early
    // return also keeps an alpha of zero out of the divisions.
    const ImU32 a = byte(alpha * opacity);
    if (a == 0) return 0;
    return IM_COL32(byte(p[0] / alpha), byte(p[1] / alpha), byte(p[2] / alpha), a);
  }
  Premultiplied& at(int x, int y) { return pixels_[std::size_t(y - box_.y0) * std::size_t(box_.width()) + std::size_t(x - box_.x0)]; }
  const Premultiplied& at(int x, int y) const {
    return pixels_[std::size_t(y - box_.y0) * std::size_t(box_.width()) + std::size_t(x - box_.x0)];
  }

  PixelBox box_;
  std::vector<Premultiplied> pixels_;
};

}  // namespace

void add_flattened_layer(const ImDrawList& drawn, ImDrawList& into, float opacity, float pixels_per_point,
                         const Rect& clip) {
  // The negated comparisons turn away NaN as well as zero and negative values.
  if (!(opacity > 0.0f) || !(pixels_per_point > 0.0f) || !std::isfinite(pixels_per_point)) return;
  if (drawn.VtxBuffer.empty()) return;
  const float s = pixels_per_point;
  float min_x = INFINITY, min_y = INFINITY, max_x = -INFINITY, max_y = -INFINITY;
  for (const ImDrawVert& v : drawn.VtxBuffer) {
    min_x = std::min(min_x, v.pos.x), min_y = std::min(min_y, v.pos.y);
    max_x = std::max(max_x, v.pos.x), max_y = std::max(max_y, v.pos.y);
  }
  PixelBox box = pixels_within(min_x * s, min_y * s, max_x * s, max_y * s);
  // Without a finite clip, the extent of the vertices alone bounds the buffer.
  if (clip.is_finite()) box = intersect_boxes(box, pixels_within(clip.min.x * s, clip.min.y * s, clip.max.x * s, clip.max.y * s));
  if (box.empty()) return;
  FlatLayer layer(box);
  for (const ImDrawCmd& cmd : drawn.CmdBuffer) {
    if (cmd.UserCallback != nullptr) continue;
    const PixelBox cmd_clip = pixels_within(cmd.ClipRect.x * s, cmd.ClipRect.y * s, cmd.ClipRect.z * s, cmd.ClipRect.w * s);
    for (unsigned i = 0; i + 2 < cmd.ElemCount; i += 3) {
      std::array<ImVec2, 3> positions;
      std::array<ImU32, 3> colours;
      for (unsigned k = 0; k < 3; ++k) {
        // Indices count from the command's own vertex offset, not from the start of the buffer.
        const ImDrawVert& v = drawn.VtxBuffer[int(cmd.VtxOffset + drawn.IdxBuffer[int(cmd.IdxOffset + i + k)])];
        positions[k] = ImVec2(v.pos.x * s, v.pos.y * s);
        colours[k] = v.col;
      }
      layer.composite(positions, colours, cmd_clip);
    }
  }
  layer.emit(into, std::min(opacity, 1.0f), s);
}

}  // namespace korvane::orvex
