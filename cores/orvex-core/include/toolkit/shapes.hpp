#pragma once
// What a painter paints: rectangles (rounded per corner, with a stroke inside, centred on or
// outside the outline, optionally blurred into a soft shadow), circles, segments, paths,
// per-vertex-colour meshes, laid-out text, textured rectangles, and groups of shapes faded as one.
#include <cstdint>
#include <variant>
#include <vector>

#include "toolkit/color.hpp"
#include "toolkit/geometry.hpp"
#include "toolkit/text.hpp"

namespace korvane::orvex {

enum class StrokeKind : std::uint8_t { inside, middle, outside };

struct Stroke {
  float width = 0.0f;
  Color color;
  constexpr bool is_empty() const { return !(width > 0.0f) || color.is_transparent(); }
  friend constexpr bool operator==(const Stroke&, const Stroke&) = default;
};

// A drop shadow: the shape moved by `offset`, grown by `spread` and blurred over `blur` points.
struct Shadow {
  Vec2 offset;
  float blur = 0.0f;
  float spread = 0.0f;
  Color color;
  friend constexpr bool operator==(const Shadow&, const Shadow&) = default;
};

struct RectShape {
  Rect rect;
  CornerRadius radius;
  Color fill;
  Stroke stroke;
  StrokeKind stroke_kind = StrokeKind::inside;
  // Width of the soft edge: the fill fades from full inside rect.shrink(blur/2) to nothing at
  // rect.expand(blur/2).
  float blur_width = 0.0f;
};

struct CircleShape {
  Vec2 center;
  float radius = 0.0f;
  Color fill;
  Stroke stroke;
};

struct LineShape {
  Vec2 a;
  Vec2 b;
  Stroke stroke;
};

struct PathShape {
  std::vector<Vec2> points;
  bool closed = false;
  Color fill;  // only for closed, convex paths
  Stroke stroke;
};

struct MeshVertex {
  Vec2 position;
  Color color;
};

// An untextured triangle mesh with a colour per vertex.
struct Mesh {
  std::vector<MeshVertex> vertices;
  std::vector<std::uint32_t> indices;
};

struct TextShape {
  Vec2 position;  // top-left corner of the galley
  Galley galley;
  Color color;
};

// A texture of the renderer (its id as the renderer knows it) stretched over a rectangle, its
// colours multiplied by `tint` (opaque white shows the texture as it is).
struct ImageShape {
  Rect rect;
  std::uint64_t texture = 0;
  Vec2 uv_min{0.0f, 0.0f};
  Vec2 uv_max{1.0f, 1.0f};
  Color tint = Color::white();
};

struct GroupShape;

using Shape = std::variant<RectShape, CircleShape, LineShape, PathShape, Mesh, TextShape, ImageShape, GroupShape>;

// Untextured shapes painted as one layer: they are drawn opaque on top of each other, and that
// picture is laid over what lies below once, at `opacity`. Where two members overlap the layer
// is no darker than where one lies alone, which fading each member on its own would not give
// (an icon's crossing strokes at half opacity). Text and images in a group are faded each on
// their own, on top of the layer.
struct GroupShape {
  std::vector<Shape> shapes;
  float opacity = 1.0f;
};

// Every colour of the shape scaled by `opacity` (see Color::scaled).
void multiply_opacity(Shape& shape, float opacity);

// The shape of a drop shadow under a rectangle: moved, grown by the spread (radii too,
// saturating at 255), filled with the shadow colour and blurred over the blur width.
RectShape shadow_shape(const Shadow& shadow, const Rect& rect, CornerRadius radius);

}  // namespace korvane::orvex
