/*
 * Draws the layered decorations around cards and drop areas straight into a `Painter`: halos,
 * tinted edges, rounded gradients and a captioned overlay. Nothing is kept between calls, so the
 * order of the paint calls alone decides what covers what. The gradient is built as a mesh:
 * `gradient_rows` picks the heights, `corner_inset` narrows the strip at each height to follow the
 * rounded corners, and `vertical_gradient_rect` colours and joins the rows. `accent_overlay` lays
 * that gradient over a veil and puts its caption pill on top.
 */
#include "components/paint/paint_helpers.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "toolkit/nan_math.hpp"
#include "toolkit/ui.hpp"

namespace korvane::orvex::paint {
namespace {

constexpr double pi = std::numbers::pi;

Color unmultiplied(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
  return Color::from_rgba_unmultiplied(r, g, b, a);
}

// How far a corner arc of radius `r` pulls the side in, at a distance `d` from the top or bottom
// edge. With r = 12 the inset is 12 at d = 0, about 1.6 at d = 6, and 0 from d = 12 on. The
// negated comparisons also turn a NaN into 0.
float corner_inset(float r, float d) {
  if (!(r > 0.2f) || !(d < r)) return 0.0f;
  return nan_max(0.0f, r - std::sqrt(nan_max(0.0f, r * r - (r - d) * (r - d))));
}

}  // namespace

void card_halo_and_tint(Ui& ui, const Rect& rect, CornerRadius radius, const Theme& theme, bool halo,
                        std::optional<Color> edge) {
  const Painter& painter = ui.painter();
  if (!painter.is_visible() || !rect.intersects(ui.clip_rect())) return;
  if (halo) {
    const Color color = theme.accent.with_alpha(theme.dark ? 36 : 26);
    painter.rect_stroke(rect.expand(1.5f), radius.grown_saturating(2), {2.5f, color}, StrokeKind::outside);
  }
  if (edge) painter.rect_stroke(rect, radius, {1.0f, edge->scaled(theme.dark ? 0.42f : 0.34f)}, StrokeKind::inside);
}

// The halo goes outside a rect grown by 1.5, so a gap remains between it and the rim, which is
// drawn inside the original edge. The halo's radius grows by 2 to keep the two curves roughly
// parallel.
void halo_rect(const Painter& painter, const Rect& rect, CornerRadius radius, Color color) {
  painter.rect_stroke(rect.expand(1.5f), radius.grown_saturating(2), {3.0f, color.with_alpha(44)}, StrokeKind::outside);
  painter.rect_stroke(rect, radius, {1.5f, color}, StrokeKind::inside);
}

// Heights at which the gradient mesh gets a row, ascending from the top edge. Radii are first cut
// to half the shorter side, as `vertical_gradient_rect` does too; the two must agree or the rows
// would miss the arcs.
std::vector<float> gradient_rows(const Rect& rect, CornerRadius radius) {
  const float u = nan_max(0.0f, nan_min(rect.width(), rect.height()) * 0.5f);
  const CornerRadius r{nan_min(u, radius.nw), nan_min(u, radius.ne), nan_min(u, radius.sw), nan_min(u, radius.se)};
  const float a = std::max(r.nw, r.ne);
  const float d = std::max(r.sw, r.se);
  const float top = rect.top(), bottom = rect.bottom();
  std::vector<float> rows;
  rows.reserve(48);
  if (a > 0.5f) {
    // Cosine steps crowd the rows near the edge, where the arc's inset changes fastest: for a
    // radius of 12 the first step is about 0.23 and the last ends at 12. The bottom corners mirror
    // this with a sine.
    for (int j = 0; j <= 8; ++j) rows.push_back(top + float(1.0 - std::cos(j * pi / 16.0)) * a);
  } else {
    rows.push_back(top);
  }
  const float e = nan_min(top + a, rect.center().y);
  const float f = nan_max(e, bottom - d);
  // The straight part gets 31 inner rows because the colour curve is not linear and a single quad
  // would flatten it.
  if (f - e > 1.0f) {
    for (int j = 1; j <= 31; ++j) rows.push_back(e + (f - e) * float(j) / 32.0f);
  }
  if (d > 0.5f) {
    for (int j = 0; j <= 8; ++j) rows.push_back(bottom - float(1.0 - std::sin(j * pi / 16.0)) * d);
  } else {
    rows.push_back(bottom);
  }
  std::sort(rows.begin(), rows.end());
  std::vector<float> kept;
  kept.reserve(rows.size());
  for (float y : rows) {
    // Where corner and middle rows meet, heights can coincide; those closer than 0.05 to the last
    // kept row would only make sliver triangles.
    if (kept.empty() || y - kept.back() >= 0.05f) kept.push_back(y);
  }
  return kept;
}

void vertical_gradient_rect(const Painter& painter, const Rect& rect, CornerRadius radius, Color top, Color bottom) {
  if (!(rect.width() > 0.5f) || !(rect.height() > 0.5f)) return;
  if (top == bottom) {
    painter.rect_filled(rect, radius, top);
    return;
  }
  const std::vector<float> rows = gradient_rows(rect, radius);
  if (rows.size() < 2) {
    painter.rect_filled(rect, radius, top);
    return;
  }
  const float u = nan_max(0.0f, nan_min(rect.width(), rect.height()) * 0.5f);
  const CornerRadius r{nan_min(u, radius.nw), nan_min(u, radius.ne), nan_min(u, radius.sw), nan_min(u, radius.se)};
  const float height = nan_max(rect.height(), 1.0f);
  Mesh mesh;
  mesh.vertices.reserve(rows.size() * 2);
  mesh.indices.reserve((rows.size() - 1) * 6);
  auto channel = [](std::uint8_t a, std::uint8_t b, float s) {
    return std::uint8_t(nan_clamp(std::round(float(a) + (float(b) - float(a)) * s), 0.0f, 255.0f));
  };
  for (float y : rows) {
    const float t = nan_clamp((y - rect.top()) / height, 0.0f, 1.0f);
    // Smoothstep eases the colour at both ends: a quarter of the way down, t = 0.25 gives s of
    // about 0.16.
    const float s = t * t * (3.0f - 2.0f * t);
    const Color c = Color::from_rgba_premultiplied(channel(top.r(), bottom.r(), s), channel(top.g(), bottom.g(), s),
                                                   channel(top.b(), bottom.b(), s), channel(top.a(), bottom.a(), s));
    const float dn = y - rect.top(), ds = rect.bottom() - y;
    const float left_inset = std::max(corner_inset(r.nw, dn), corner_inset(r.sw, ds));
    const float right_inset = std::max(corner_inset(r.ne, dn), corner_inset(r.se, ds));
    // Neither side may cross the other: left stops at the centre and right never falls below left.
    const float left = nan_min(rect.left() + left_inset, rect.center().x);
    const float right = nan_max(left, rect.right() - right_inset);
    mesh.vertices.push_back({{left, y}, c});
    mesh.vertices.push_back({{right, y}, c});
  }
  for (std::uint32_t k = 0; k + 1 < rows.size(); ++k) {
    const std::uint32_t l = 2 * k;
    // Vertices come in left and right pairs, so row k starts at 2k. For k = 0 the two triangles
    // are 0, 1, 3 and 0, 3, 2.
    mesh.indices.insert(mesh.indices.end(), {l, l + 1, l + 3, l, l + 3, l + 2});
  }
  painter.mesh(std::move(mesh));
}

void accent_overlay(const Painter& painter, const Rect& rect, CornerRadius radius, bool dark, Color accent,
                    std::string_view caption) {
  const auto at = [&](std::uint8_t a) { return accent.with_alpha(a); };
  painter.rect_filled(rect, radius, dark ? unmultiplied(11, 13, 18, 172) : unmultiplied(242, 245, 250, 188));
  vertical_gradient_rect(painter, rect, radius, at(dark ? 28 : 20), at(dark ? 8 : 6));
  painter.rect_stroke(rect, radius, {1.0f, at(dark ? 110 : 130)}, StrokeKind::inside);
  if (caption.empty() || painter.fonts() == nullptr) return;
  const Galley text = painter.fonts()->layout_single_line(caption, FontId::proportional(15.0f));
  // The pill leaves 20 beside the text and 11 above and below it: a text of 100 by 18 gets a pill
  // of 140 by 40.
  const Rect pill = Rect::from_center_size(rect.center(), text.size + Vec2{40.0f, 22.0f});
  const CornerRadius pill_radius = CornerRadius::same(12.0f);
  if (pill.width() > 1.0f && pill.height() > 1.0f) {
    painter.shadow(pill, pill_radius,
                   Shadow{{0.0f, dark ? 18.0f : 14.0f}, dark ? 44.0f : 36.0f, 0.0f, unmultiplied(0, 0, 0, dark ? 168 : 36)});
  }
  painter.rect_filled(pill, pill_radius, dark ? unmultiplied(28, 32, 42, 242) : unmultiplied(255, 255, 255, 248));
  painter.rect_stroke(pill, pill_radius, {1.0f, at(dark ? 125 : 145)}, StrokeKind::inside);
  painter.galley(pill.center() - text.size * 0.5f, text, dark ? Color::from_hex(0xECF0F8) : Color::from_hex(0x181C24));
}

}  // namespace korvane::orvex::paint

namespace korvane::orvex::window_chrome {

TitleBarColors style_colors(const Context& ctx) {
  const Visuals& v = ctx.style()->visuals;
  return {v.panel_fill, v.text_color(), v.weak_text(), v.selection.bg_fill, v.noninteractive.bg_stroke.color};
}

}  // namespace korvane::orvex::window_chrome
