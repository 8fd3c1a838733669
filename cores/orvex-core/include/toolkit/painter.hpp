#pragma once
// The painter of a region: adds shapes to a paint target under a clip rectangle and an opacity
// multiplier. A slot reserves a place in the paint order before the content that should cover
// it is known (a card's background painted after its body has been laid out).
#include <cstdint>
#include <memory>
#include <string_view>

#include "toolkit/shapes.hpp"

namespace korvane::orvex {

struct PaintSlot {
  std::uint32_t index = 0;
};

class PaintTarget {
 public:
  virtual ~PaintTarget() = default;
  virtual void add(const Shape& shape, const Rect& clip) = 0;
  virtual PaintSlot reserve_slot() = 0;
  // Puts the shape at the slot's place. Slots are filled in the reverse order of reserving them
  // (innermost first), as nested content does.
  virtual void fill_slot(PaintSlot slot, const Shape& shape, const Rect& clip) = 0;
};

class Painter {
 public:
  Painter() = default;
  Painter(PaintTarget* target, const FontBook* fonts, Rect clip) : target_(target), fonts_(fonts), clip_(clip) {}

  Rect clip_rect() const { return clip_; }
  float opacity() const { return opacity_; }
  const FontBook* fonts() const { return fonts_; }
  PaintTarget* target() const { return target_; }
  // Whether anything painted here can be seen.
  bool is_visible() const { return target_ != nullptr && opacity_ > 0.0f && clip_.is_positive(); }

  // A painter for the same target with the clip narrowed to `clip`.
  Painter with_clip_rect(const Rect& clip) const;
  // A painter whose colours are further multiplied by `opacity` (0..1).
  Painter with_opacity(float opacity) const;
  void set_clip_rect(const Rect& clip) { clip_ = clip; }
  void multiply_opacity(float opacity);

  void add(Shape shape) const;
  PaintSlot reserve_slot() const;
  void fill_slot(PaintSlot slot, Shape shape) const;

  void rect_filled(const Rect& rect, CornerRadius radius, Color fill) const;
  void rect_stroke(const Rect& rect, CornerRadius radius, Stroke stroke, StrokeKind kind) const;
  void rect(const Rect& rect, CornerRadius radius, Color fill, Stroke stroke, StrokeKind kind) const;
  void shadow(const Rect& rect, CornerRadius radius, const Shadow& shadow) const;
  void circle_filled(Vec2 center, float radius, Color fill) const;
  void circle_stroke(Vec2 center, float radius, Stroke stroke) const;
  void line_segment(Vec2 a, Vec2 b, Stroke stroke) const;
  void path(std::vector<Vec2> points, bool closed, Color fill, Stroke stroke) const;
  void mesh(Mesh mesh) const;
  // Paints `shapes` as one layer faded by `opacity` (see GroupShape).
  void group(std::vector<Shape> shapes, float opacity) const;
  void galley(Vec2 position, const Galley& galley, Color color) const;
  // Draws the renderer's texture `texture` (0: nothing) over `rect`.
  void image(const Rect& rect, std::uint64_t texture, Vec2 uv_min = {0.0f, 0.0f}, Vec2 uv_max = {1.0f, 1.0f},
             Color tint = Color::white()) const;
  // Lays the text out on one line at `font` and paints it aligned to `anchor` by `align`
  // (0 left/top, 0.5 centre, 1 right/bottom); returns the painted rectangle.
  Rect text(Vec2 anchor, Vec2 align, std::string_view text, const FontId& font, Color color) const;

 private:
  PaintTarget* target_ = nullptr;
  const FontBook* fonts_ = nullptr;
  Rect clip_ = Rect::everything();
  float opacity_ = 1.0f;
};

}  // namespace korvane::orvex
