/*
 * Turns simple drawing calls into shape values and hands them to a target together with the
 * painter's clip rectangle. The drawing calls end in add, which first fades the shape by the
 * painter's opacity; fill_slot takes the same steps for a place reserved earlier. Clip and opacity
 * are narrowed on a copy of the painter, so the parent keeps its own. Without a target, drawing
 * does nothing.
 */
#include "toolkit/painter.hpp"

#include <algorithm>
#include <cmath>

namespace korvane::orvex {

void multiply_opacity(Shape& shape, float opacity) {
  if (opacity >= 1.0f) return;
  std::visit(
      [opacity](auto& s) {
        using T = std::decay_t<decltype(s)>;
        if constexpr (std::is_same_v<T, Mesh>) {
          for (MeshVertex& v : s.vertices) v.color = v.color.scaled(opacity);
        } else if constexpr (std::is_same_v<T, TextShape>) {
          s.color = s.color.scaled(opacity);
        } else if constexpr (std::is_same_v<T, ImageShape>) {
          s.tint = s.tint.scaled(opacity);
        } else if constexpr (std::is_same_v<T, LineShape>) {
          s.stroke.color = s.stroke.color.scaled(opacity);
        } else if constexpr (std::is_same_v<T, GroupShape>) {
          // The factor goes on the group as a whole; fading the children here as well would apply
          // it twice.
          s.opacity *= opacity;
        } else {
          // Serves the remaining shapes, which must have both a fill and a stroke. A new shape
          // type lacking either needs its own branch, or this one won't compile for it.
          s.fill = s.fill.scaled(opacity);
          s.stroke.color = s.stroke.color.scaled(opacity);
        }
      },
      shape);
}

RectShape shadow_shape(const Shadow& shadow, const Rect& rect, CornerRadius radius) {
  RectShape shape;
  shape.rect = rect.translate(shadow.offset).expand(shadow.spread);
  // The radius takes whole steps while the rectangle grows by the exact spread: a spread of 2.5
  // expands the rectangle by 2.5 and the radius by 3.
  shape.radius = radius.grown_saturating(int(std::lround(shadow.spread)));
  shape.fill = shadow.color;
  shape.blur_width = shadow.blur;
  return shape;
}

Painter Painter::with_clip_rect(const Rect& clip) const {
  Painter copy = *this;
  // Intersecting means a derived painter can never draw outside its parent's clip.
  copy.clip_ = clip_.intersect(clip);
  return copy;
}

Painter Painter::with_opacity(float opacity) const {
  Painter copy = *this;
  copy.multiply_opacity(opacity);
  return copy;
}

void Painter::multiply_opacity(float opacity) {
  // Factors multiply, so 0.5 applied twice leaves 0.25. The clamp keeps a factor above 1 from
  // undoing an earlier fade, and the finite check keeps NaN, which clamp would let through, out of
  // opacity_.
  if (std::isfinite(opacity)) opacity_ *= std::clamp(opacity, 0.0f, 1.0f);
}

// The shape comes by value, so the fade changes this copy and not the caller's shape.
void Painter::add(Shape shape) const {
  if (target_ == nullptr) return;
  orvex::multiply_opacity(shape, opacity_);
  target_->add(shape, clip_);
}

PaintSlot Painter::reserve_slot() const { return target_ ? target_->reserve_slot() : PaintSlot{}; }

void Painter::fill_slot(PaintSlot slot, Shape shape) const {
  if (target_ == nullptr) return;
  // Opacity and clip are those of the painter that fills the slot, not of the one that reserved
  // it.
  orvex::multiply_opacity(shape, opacity_);
  target_->fill_slot(slot, shape, clip_);
}

void Painter::rect_filled(const Rect& rect, CornerRadius radius, Color fill) const {
  add(RectShape{rect, radius, fill, {}, StrokeKind::inside, 0.0f});
}

void Painter::rect_stroke(const Rect& rect, CornerRadius radius, Stroke stroke, StrokeKind kind) const {
  add(RectShape{rect, radius, Color::transparent(), stroke, kind, 0.0f});
}

void Painter::rect(const Rect& rect, CornerRadius radius, Color fill, Stroke stroke, StrokeKind kind) const {
  add(RectShape{rect, radius, fill, stroke, kind, 0.0f});
}

void Painter::shadow(const Rect& rect, CornerRadius radius, const Shadow& shadow) const {
  add(shadow_shape(shadow, rect, radius));
}

void Painter::circle_filled(Vec2 center, float radius, Color fill) const { add(CircleShape{center, radius, fill, {}}); }

void Painter::circle_stroke(Vec2 center, float radius, Stroke stroke) const {
  add(CircleShape{center, radius, Color::transparent(), stroke});
}

void Painter::line_segment(Vec2 a, Vec2 b, Stroke stroke) const { add(LineShape{a, b, stroke}); }

void Painter::path(std::vector<Vec2> points, bool closed, Color fill, Stroke stroke) const {
  add(PathShape{std::move(points), closed, fill, stroke});
}

void Painter::mesh(Mesh mesh) const { add(std::move(mesh)); }

void Painter::group(std::vector<Shape> shapes, float opacity) const {
  // Written as a negated comparison so that NaN is dropped along with zero and negative values.
  if (!(opacity > 0.0f)) return;
  add(GroupShape{std::move(shapes), std::min(opacity, 1.0f)});
}

void Painter::image(const Rect& rect, std::uint64_t texture, Vec2 uv_min, Vec2 uv_max, Color tint) const {
  if (texture != 0) add(ImageShape{rect, texture, uv_min, uv_max, tint});
}

void Painter::galley(Vec2 position, const Galley& galley, Color color) const {
  add(TextShape{position, galley, color});
}

Rect Painter::text(Vec2 anchor, Vec2 align, std::string_view text, const FontId& font, Color color) const {
  if (fonts_ == nullptr) return Rect::from_min_size(anchor, {});
  Galley laid_out = fonts_->layout_single_line(text, font);
  // Align is the share of the text's size lying before the anchor: with anchor x 100 and width 40,
  // align 0.5 starts at 80 and align 1 at 60.
  const Vec2 position{anchor.x - laid_out.size.x * align.x, anchor.y - laid_out.size.y * align.y};
  const Rect painted = Rect::from_min_size(position, laid_out.size);
  galley(position, laid_out, color);
  return painted;
}

}  // namespace korvane::orvex
