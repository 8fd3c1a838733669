#pragma once
// Points, sizes and rectangles in logical points (screen pixels divided by the screen scale).
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "toolkit/nan_math.hpp"

namespace korvane::orvex {

struct Vec2 {
  float x = 0.0f;
  float y = 0.0f;

  friend constexpr Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
  friend constexpr Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
  friend constexpr Vec2 operator*(Vec2 a, float f) { return {a.x * f, a.y * f}; }
  friend constexpr Vec2 operator/(Vec2 a, float f) { return {a.x / f, a.y / f}; }
  friend constexpr bool operator==(Vec2 a, Vec2 b) = default;
  Vec2& operator+=(Vec2 o) { x += o.x; y += o.y; return *this; }
  float length() const { return std::hypot(x, y); }
};

inline constexpr Vec2 vec2(float x, float y) { return {x, y}; }

struct Rect {
  Vec2 min;
  Vec2 max;

  static constexpr Rect from_min_size(Vec2 min, Vec2 size) { return {min, min + size}; }
  static constexpr Rect from_center_size(Vec2 center, Vec2 size) {
    return {center - size * 0.5f, center + size * 0.5f};
  }
  // An inverted rectangle that contains nothing and grows to whatever it is unioned with.
  static constexpr Rect nothing() { return {{INFINITY, INFINITY}, {-INFINITY, -INFINITY}}; }
  static constexpr Rect everything() { return {{-INFINITY, -INFINITY}, {INFINITY, INFINITY}}; }

  constexpr float width() const { return max.x - min.x; }
  constexpr float height() const { return max.y - min.y; }
  constexpr Vec2 size() const { return {width(), height()}; }
  constexpr Vec2 center() const { return {(min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f}; }
  constexpr Vec2 left_top() const { return min; }
  constexpr Vec2 right_bottom() const { return max; }
  constexpr float left() const { return min.x; }
  constexpr float right() const { return max.x; }
  constexpr float top() const { return min.y; }
  constexpr float bottom() const { return max.y; }
  constexpr bool is_positive() const { return max.x > min.x && max.y > min.y; }
  bool is_finite() const {
    return std::isfinite(min.x) && std::isfinite(min.y) && std::isfinite(max.x) && std::isfinite(max.y);
  }

  constexpr bool contains(Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
  constexpr bool intersects(const Rect& o) const {
    return min.x <= o.max.x && o.min.x <= max.x && min.y <= o.max.y && o.min.y <= max.y;
  }
  Rect intersect(const Rect& o) const {
    return {{nan_max(min.x, o.min.x), nan_max(min.y, o.min.y)}, {nan_min(max.x, o.max.x), nan_min(max.y, o.max.y)}};
  }
  Rect union_with(const Rect& o) const {
    return {{nan_min(min.x, o.min.x), nan_min(min.y, o.min.y)}, {nan_max(max.x, o.max.x), nan_max(max.y, o.max.y)}};
  }
  constexpr Rect expand(float amount) const { return expand2({amount, amount}); }
  constexpr Rect expand2(Vec2 amount) const { return {min - amount, max + amount}; }
  constexpr Rect shrink(float amount) const { return expand(-amount); }
  constexpr Rect translate(Vec2 delta) const { return {min + delta, max + delta}; }

  friend constexpr bool operator==(const Rect& a, const Rect& b) = default;
};

// Corner radii in points, one per corner, in the order north-west, north-east, south-west,
// south-east. The component library states radii as whole bytes; `from_bytes` keeps that form.
struct CornerRadius {
  float nw = 0.0f;
  float ne = 0.0f;
  float sw = 0.0f;
  float se = 0.0f;

  static constexpr CornerRadius same(float r) { return {r, r, r, r}; }
  static constexpr CornerRadius from_bytes(std::array<std::uint8_t, 4> r) { return {float(r[0]), float(r[1]), float(r[2]), float(r[3])}; }
  constexpr bool is_zero() const { return nw == 0.0f && ne == 0.0f && sw == 0.0f && se == 0.0f; }
  constexpr float largest() const { return std::max(std::max(nw, ne), std::max(sw, se)); }
  // Each radius moved by `delta` and kept at or above 0.
  CornerRadius grown(float delta) const {
    return {nan_max(nw + delta, 0.0f), nan_max(ne + delta, 0.0f), nan_max(sw + delta, 0.0f), nan_max(se + delta, 0.0f)};
  }
  // Each radius moved by a whole `delta`, saturating at 0 and 255 as byte radii do.
  CornerRadius grown_saturating(int delta) const {
    auto step = [delta](float r) { return float(std::clamp(int(r) + delta, 0, 255)); };
    return {step(nw), step(ne), step(sw), step(se)};
  }
  friend constexpr bool operator==(const CornerRadius& a, const CornerRadius& b) = default;
};

}  // namespace korvane::orvex
