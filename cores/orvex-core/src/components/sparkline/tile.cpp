/*
 * Draws a small framed tile: a caption with optional icon, a large value with optional badge, a
 * line chart of the series and an optional footer. show_tile reserves the shadow and surface
 * slots, lets tile_body lay out the content in an inset child, then fills the slots from the size
 * the content took. tile_body calls paint_series, which scales the values into the band and splits
 * them at non-finite entries into runs that paint_segment draws. The tone picks the line colour
 * and decides whether a badge appears.
 */
#include "components/sparkline/tile.hpp"

#include <cmath>
#include <vector>

#include "components/badge/badge.hpp"
#include "components/fade/linear_fade.hpp"
#include "components/label/label.hpp"
#include "icons/paint.hpp"
#include "theme/color_mix.hpp"

namespace korvane::orvex::sparkline {
namespace {

constexpr Vec2 margin{14.0f, 12.0f};

void tile_body(const SparklineTile& tile, Ui& ui, const Theme& theme, Color line, bool in_column) {
  // An explicit width wins; without one the tile fills the available width in a top-down parent
  // and otherwise takes its size from its content.
  if (tile.width) {
    ui.set_width(content_width(*tile.width, ui.available_size().x));
  } else if (in_column) {
    ui.set_width(ui.available_size().x);
  }
  ui.set_item_spacing({ui.item_spacing().x, 6.0f});
  const FontBook& fonts = ui.ctx().fonts();
  const float row_h = ui.style().spacing.interact_size.y;
  // Caption row: the caption at the left, the icon at the right end, centred vertically.
  {
    const Galley caption = fonts.layout_single_line(tile.label, FontId::proportional(11.5f));
    // An icon value of 230 means no icon is drawn, so it adds neither height nor width.
    const float h = std::max({row_h, caption.size.y, tile.icon != 230 ? 16.0f : 0.0f});
    const Rect row = Rect::from_min_size(ui.cursor(), {ui.available_size().x, h});
    ui.painter().galley({row.left(), row.center().y - caption.size.y * 0.5f}, caption, theme.text_muted);
    if (tile.icon != 230) {
      icons::paint(tile.icon, ui.painter(), Rect::from_min_size({row.right() - 16.0f, row.center().y - 8.0f}, {16, 16}), theme.text_muted);
    }
    // Claims the width of caption plus icon, not the whole row, so the caption does not force a
    // content-sized tile to full width.
    ui.advance_cursor_after_rect(Rect::from_min_size(row.min, {caption.size.x + (tile.icon != 230 ? 16.0f : 0.0f), h}));
  }
  // Value row: the figure at 22 points, then the badge 8 points after it.
  {
    const Galley value = fonts.layout_single_line(tile.value, FontId::proportional(22.0f));
    const float h = std::max(row_h, value.size.y);
    Ui row = ui.new_child(UiBuilder{}.with_max_rect(Rect::from_min_size(ui.cursor(), {ui.available_size().x, h})).with_direction(Direction::left_to_right));
    row.set_item_spacing({8.0f, row.item_spacing().y});
    const Response v = row.allocate_rect(Rect::from_min_size({row.cursor().x, row.max_rect().center().y - value.size.y * 0.5f}, value.size), Sense::hover());
    row.painter().galley(v.rect.min, value, theme.text);
    if (tile.tone != Tone::none) {
      Ui badge_ui = row.new_child(UiBuilder{}.with_max_rect(Rect{{row.cursor().x, row.max_rect().top()}, row.max_rect().max}));
      const float badge_h = fonts.row_height(FontId::proportional(11.0f)) + 6.0f;
      badge_ui.add_space((h - badge_h) * 0.5f);
      badge::show(badge_ui, tile.badge, tile.tone);
      row.advance_cursor_after_rect(badge_ui.min_rect());
    }
    ui.advance_cursor_after_rect(Rect{row.min_rect().min, {row.min_rect().max.x, row.min_rect().min.y + h}});
  }
  // With fewer than two points there is no line, so the band's 24 units are not reserved either.
  if (tile.series.size() >= 2) {
    const Response band = ui.allocate_exact_size({ui.available_size().x, 24.0f}, Sense::hover());
    paint_series(ui.painter(), band.rect, tile.series, line, theme.dark);
  }
  if (tile.footer) label::truncated(ui, *tile.footer, FontId::proportional(11.5f), theme.text_muted);
}

}  // namespace

Color line_color(const Theme& theme, Tone tone) {
  switch (tone) {
    case Tone::success: return theme.success;
    case Tone::warning: return theme.warning;
    case Tone::danger: return theme.danger;
    default: return theme.accent;
  }
}

// The 30 is the inset of 14 + 1 on both sides, so a tile width of 200 gives 170 of content. The
// floor of 80 holds even where less is available.
float content_width(float width, float available) { return std::min(std::max(width - 30.0f, 80.0f), std::max(available, 80.0f)); }

// Likewise 26 is twice 12 + 1: a tile height of 100 leaves 74 for the content, never less than 24.
float content_min_height(float min_height) { return std::max(min_height - 26.0f, 24.0f); }

// One quad per pair of neighbours runs from the line down to the baseline, its vertex colours
// fading the fill to near nothing; the stroke goes on top. A lone point draws nothing here.
void paint_segment(const Painter& painter, float baseline, std::span<const Vec2> points, Color line, bool dark) {
  if (points.size() < 2) return;
  const Color top = color::linear_multiply(line, dark ? 0.16f : 0.11f);
  const Color bottom = color::linear_multiply(line, 0.01f);
  for (std::size_t j = 0; j + 1 < points.size(); ++j) {
    Mesh quad;
    quad.vertices = {{points[j], top}, {points[j + 1], top}, {{points[j + 1].x, baseline}, bottom}, {{points[j].x, baseline}, bottom}};
    quad.indices = {0, 1, 2, 0, 2, 3};
    painter.mesh(std::move(quad));
  }
  painter.path(std::vector<Vec2>(points.begin(), points.end()), false, Color::transparent(), Stroke{1.5f, line});
}

void paint_series(const Painter& painter, const Rect& rect, std::span<const float> values, Color line, bool dark) {
  const std::size_t n = values.size();
  if (n < 2 || !rect.is_finite() || !std::isfinite(rect.width()) || !std::isfinite(rect.height()) || rect.width() <= 2.0f ||
      rect.height() <= 2.0f) {
    return;
  }
  float smallest = INFINITY, largest = -INFINITY;
  for (float v : values) {
    if (std::isfinite(v)) {
      smallest = std::min(smallest, v);
      largest = std::max(largest, v);
    }
  }
  // Without a finite value the bounds stay crossed at +inf and -inf, so there is nothing to scale.
  if (!(smallest <= largest)) return;
  // The vertical inset of 2.5 leaves room for the end dot of radius 2.4. A rect 103 wide with 5
  // values spaces them (101.5 - 1.5) / 4 = 25 apart.
  const float left = rect.left() + 1.5f, right = rect.right() - 1.5f, top = rect.top() + 2.5f, bottom = rect.bottom() - 2.5f;
  const float step = (right - left) / float(n - 1);
  const float span = largest - smallest;
  std::vector<Vec2> run;
  run.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    const float v = values[i];
    if (!std::isfinite(v)) {
      // A gap ends the run and the next starts fresh; x still comes from i, so later points keep
      // their place.
      paint_segment(painter, bottom, run, line, dark);
      run.clear();
      continue;
    }
    // A flat series stays at mid-height. For {2, 6, 4} f is 0, 1 and 0.5. Finite values far apart
    // can overflow the float span to infinity, hence the double arithmetic.
    float f = 0.5f;
    if (std::isinf(span)) {
      f = float((double(v) - double(smallest)) / (double(largest) - double(smallest)));
    } else if (std::fabs(span) >= 0.00001f) {
      f = std::clamp((v - smallest) / std::max(span, 0.00001f), 0.0f, 1.0f);
    }
    run.push_back({left + float(i) * step, bottom - f * (bottom - top)});
  }
  paint_segment(painter, bottom, run, line, dark);
  // The dot marks the last value, even a lone one; a series ending in a gap gets none.
  if (!run.empty()) painter.circle_filled(run.back(), 2.4f, line);
}

Response show_tile(const SparklineTile& tile, Ui& ui) {
  const Theme theme = theme::for_ui(ui);
  const Color line = line_color(theme, tile.tone);
  const bool in_column = ui.direction() == Direction::top_down;
  const PaintSlot shadow_slot = ui.painter().reserve_slot();
  const PaintSlot surface_slot = ui.painter().reserve_slot();
  const Rect available = ui.available_rect();
  const Vec2 inset = margin + Vec2{1.0f, 1.0f};
  Ui inner = ui.new_child(UiBuilder{}.with_max_rect(Rect{available.min + inset, available.max - inset}).with_direction(Direction::top_down));
  tile_body(tile, inner, theme, line, in_column);
  Rect used = inner.min_rect();
  if (tile.min_height) used.max.y = std::max(used.max.y, used.min.y + content_min_height(*tile.min_height));
  const Rect outer{used.min - inset, used.max + inset};
  const CornerRadius radius = CornerRadius::same(10);
  const Color edge = color::lerp(theme.surface_raised, theme.border, theme.dark ? 0.4f : 0.34f);
  ui.painter().fill_slot(surface_slot, RectShape{outer, radius, theme.surface_raised, Stroke{1.0f, edge}, StrokeKind::inside});
  const Shadow shadow = theme.dark ? Shadow{{0, 4}, 14, 0, Color::from_rgba_unmultiplied(0, 0, 0, 72)}
                                   : Shadow{{0, 2}, 10, 0, Color::from_rgba_unmultiplied(0, 0, 0, 12)};
  ui.painter().fill_slot(shadow_slot, shadow_shape(shadow, outer, radius));
  ui.advance_cursor_after_rect(outer);
  return ui.interact(outer, inner.id(), Sense::hover());
}

}  // namespace korvane::orvex::sparkline
