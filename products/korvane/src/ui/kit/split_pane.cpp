/*
 * Runs a two-pane split in one call per pass: it reads the stored primary size, fits it to the
 * current area, fills both panes, then lets the handle change the size and stores it. The panes
 * are laid out before the handle is read, so they follow a drag one pass later. The geometry and
 * look are worked out by functions without state, while the size and the drag's starting size live
 * in the toolkit's memory under ids derived from the split's id. Two splits in the same Ui
 * therefore need different ids.
 */
#include "ui/kit/split_pane.hpp"

#include <algorithm>
#include <cmath>

#include "theme/color_mix.hpp"

namespace korvane::ui::kit::split_pane {

using orvex::Color;
using orvex::Rect;
using orvex::Vec2;

namespace {

bool horizontal(SplitSide side) { return side == SplitSide::Left || side == SplitSide::Right; }

float axis_of(Vec2 v, SplitSide side) { return horizontal(side) ? v.x : v.y; }

// The handle's id is a child of the split's own id; the stored sizes live beside it.
struct SplitIds {
  orvex::Id split;
  orvex::Id size;
  orvex::Id drag_start;
};

// Building on the enclosing Ui's id lets the same split be used in different places, each with its
// own stored size.
SplitIds split_ids(const orvex::Ui& ui, const SplitPane& split) {
  const orvex::Id own = ui.id().with(split.id);
  return {own, own.with("size"), own.with("handle").with("drag-start")};
}

void paint_handle(orvex::Ui& ui, const Rect& handle, SplitSide side, const HandleLook& look) {
  const Vec2 c = handle.center();
  const float across = look.line_width;
  if (horizontal(side)) {
    ui.painter().line_segment({c.x, handle.top()}, {c.x, handle.bottom()}, orvex::Stroke{look.line_width, look.line});
    const Rect grip = Rect::from_center_size(c, {2.0f * across, 2.0f * look.grip_half_length});
    ui.painter().rect_filled(grip, orvex::CornerRadius::same(2), look.grip);
  } else {
    ui.painter().line_segment({handle.left(), c.y}, {handle.right(), c.y}, orvex::Stroke{look.line_width, look.line});
    const Rect grip = Rect::from_center_size(c, {2.0f * look.grip_half_length, 2.0f * across});
    ui.painter().rect_filled(grip, orvex::CornerRadius::same(2), look.grip);
  }
}

}  // namespace

// A width of 30 becomes 48, and NaN or infinity becomes 240.
float preferred_default(float width) { return std::isfinite(width) ? std::max(width, 48.0f) : 240.0f; }

SplitPane rtp_split(float preferred_width) {
  return {"rtsp-rtp-split", preferred_default(preferred_width), 460.0f, 250.0f, SplitSide::Left};
}

SplitPane message_split(float preferred_width) {
  return {"rtsp-wire-msg-split", preferred_default(preferred_width), 160.0f, 200.0f, SplitSide::Left};
}

// NaN is caught first because std::clamp would pass it through, and it would then be stored as the
// size. The range must have lo no greater than hi, as std::clamp requires.
float SizeBounds::clamp(float size) const {
  if (std::isnan(size)) return lo;
  return std::clamp(size, lo, hi);
}

// For a length of 1000 with minimums 460 and 250, 992 is usable after the handle, so the primary
// may range from 460 to 742. For 408, 400 is usable, both minimums shrink to 200 and the size is
// fixed there.
SizeBounds bounds(float length, float min_primary, float min_secondary) {
  const float usable = std::max(length - handle_thickness, 2.0f);
  const float half = usable * 0.5f;
  const float primary = std::isnan(min_primary) ? half : std::min(half, min_primary);
  const float secondary = std::isnan(min_secondary) ? half : std::min(half, min_secondary);
  return {primary, std::max(primary, usable - secondary)};
}

// Does no clamping, so the size should already be within bounds. For a width of 1000 and a size of
// 300, Left gives 0-300, handle 300-308 and secondary 308-1000; Right gives primary 700-1000,
// handle 692-700 and secondary 0-692.
PaneRects pane_rects(const Rect& outer, SplitSide side, float s) {
  const float t = handle_thickness;
  const Vec2 lo = outer.min;
  const Vec2 hi = outer.max;
  switch (side) {
    case SplitSide::Left:
      return {Rect{lo, {lo.x + s, hi.y}}, Rect{{lo.x + s, lo.y}, {lo.x + s + t, hi.y}}, Rect{{lo.x + s + t, lo.y}, hi}};
    case SplitSide::Right:
      return {Rect{{hi.x - s, lo.y}, hi}, Rect{{hi.x - s - t, lo.y}, {hi.x - s, hi.y}}, Rect{lo, {hi.x - s - t, hi.y}}};
    case SplitSide::Top:
      return {Rect{lo, {hi.x, lo.y + s}}, Rect{{lo.x, lo.y + s}, {hi.x, lo.y + s + t}}, Rect{{lo.x, lo.y + s + t}, hi}};
    case SplitSide::Bottom:
      return {Rect{{lo.x, hi.y - s}, hi}, Rect{{lo.x, hi.y - s - t}, {hi.x, hi.y - s}}, Rect{lo, {hi.x, hi.y - s - t}}};
  }
  return {};
}

// Dragging takes precedence over hovering for the line's colour, while both give the same thicker
// line and longer grip.
HandleLook handle_look(const orvex::Theme& theme, bool hovered, bool dragged) {
  HandleLook look;
  if (dragged) {
    look.line = theme.accent;
  } else if (hovered) {
    look.line = orvex::color::lerp(theme.border, theme.accent, 0.55f);
  } else {
    look.line = theme.border;
  }
  const bool active = hovered || dragged;
  look.line_width = active ? 1.5f : 1.0f;
  look.grip_half_length = active ? 13.0f : 7.0f;
  look.grip = active ? look.line : orvex::color::lerp(theme.border, theme.text_muted, 0.35f);
  return look;
}

void show(orvex::Ui& ui, const SplitPane& split, const std::function<void(orvex::Ui&)>& primary,
          const std::function<void(orvex::Ui&)>& secondary) {
  orvex::Context& ctx = ui.ctx();
  const SplitIds ids = split_ids(ui, split);
  float size = ctx.memory().get_or<float>(ids.size, split.default_size);
  const orvex::Theme theme = orvex::theme::for_ui(ui);

  const Vec2 available = ui.available_size();
  const Vec2 widget_size{std::max(available.x, min_widget_size.x), std::max(available.y, min_widget_size.y)};
  const Rect outer = ui.allocate_exact_size(widget_size, orvex::Sense::hover()).rect;
  const float length = axis_of(outer.size(), split.side);
  const SizeBounds range = bounds(length, split.min_primary, split.min_secondary);
  // Fitted on every pass, because the area may have changed since the size was stored.
  size = range.clamp(size);

  const PaneRects rects = pane_rects(outer, split.side, size);
  orvex::Ui split_ui = ui.new_child(orvex::UiBuilder{}.with_id_salt(std::string(split.id)).with_max_rect(outer));
  const auto run_pane = [&](const char* name, const Rect& rect, const std::function<void(orvex::Ui&)>& content) {
    orvex::Ui pane = split_ui.new_child(orvex::UiBuilder{}.with_id_salt(name).with_max_rect(rect));
    // Limits each pane to its own rectangle, so content too wide for it does not paint over the
    // handle or the other pane.
    pane.set_clip_rect(rect.intersect(ui.clip_rect()));
    content(pane);
  };
  run_pane("primary", rects.primary, primary);
  run_pane("secondary", rects.secondary, secondary);

  const orvex::Response handle = split_ui.interact(rects.handle, split_ui.make_id("handle"), orvex::Sense::pointer_click_and_drag());
  if (handle.hovered || handle.dragged) {
    ctx.set_cursor(horizontal(split.side) ? orvex::CursorIcon::resize_horizontal : orvex::CursorIcon::resize_vertical);
  }
  if (handle.double_clicked) size = range.clamp(split.default_size);
  // The size at the start of the drag goes into memory because nothing local survives until the
  // next pass.
  if (handle.drag_started) ctx.memory().insert(ids.drag_start, size);
  if (handle.dragged) {
    const auto origin = ctx.input().press_origin();
    const auto pointer = ctx.input().pointer_position();
    if (origin && pointer) {
      float moved = axis_of(*pointer - *origin, split.side);
      // Right and Bottom panes grow as the pointer moves towards smaller coordinates: moving 20 to
      // the left widens a Right pane by 20.
      if (split.side == SplitSide::Right || split.side == SplitSide::Bottom) moved = -moved;
      // The total distance from the press is added to the starting size, not a step to the current
      // one. A pointer that overshoots a limit and comes back thus finds the handle under it
      // again.
      size = range.clamp(ctx.memory().get_or<float>(ids.drag_start, size) + moved);
    }
  }
  if (ui.painter().clip_rect().intersects(rects.handle)) {
    // The handle is painted at the updated size, so it keeps up with the pointer while the panes
    // still show the size they were laid out with.
    paint_handle(ui, pane_rects(outer, split.side, size).handle, split.side, handle_look(theme, handle.hovered, handle.dragged));
  }
  ctx.memory().insert(ids.size, size);
}

}  // namespace korvane::ui::kit::split_pane
