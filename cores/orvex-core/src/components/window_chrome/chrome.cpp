/*
 * Gives a window that draws its own frame the means to be moved, resized, minimised and maximised.
 * Pointer positions are mapped to resize zones, and a zone to a cursor and to edge flags; moves,
 * resizes and button clicks leave as window commands on the context. Two decisions can stay with
 * the caller: a resize callback replaces the native command, and a click on close is only
 * reported.
 */
#include "components/window_chrome/chrome.hpp"

#include <algorithm>

#include "components/accessibility/widget_access.hpp"
#include "toolkit/layers.hpp"

namespace korvane::orvex::window_chrome {

// Corners are tested before edges, since a point near a corner is often within reach of an edge
// too. There is no outer limit, so a point beyond the left edge still counts as left. If
// corner_reach were 12 and edge_reach 5, (10, 3) in a window from the origin would be NorthWest,
// while (10, 100) would pass both corner tests and the edge tests and give no zone.
std::optional<ResizeZone> resize_zone(const Rect& w, Vec2 p) {
  if (p.x <= w.min.x + corner_reach) {
    if (p.y <= w.min.y + corner_reach) return ResizeZone::NorthWest;
    if (p.y >= w.max.y - corner_reach) return ResizeZone::SouthWest;
  } else {
    if (p.y <= w.min.y + corner_reach && p.x >= w.max.x - corner_reach) return ResizeZone::NorthEast;
    if (p.y >= w.max.y - corner_reach && p.x >= w.max.x - corner_reach) return ResizeZone::SouthEast;
  }
  if (p.x <= w.min.x + edge_reach) return ResizeZone::West;
  if (p.x >= w.max.x - edge_reach) return ResizeZone::East;
  if (p.y <= w.min.y + edge_reach) return ResizeZone::North;
  if (p.y >= w.max.y - edge_reach) return ResizeZone::South;
  return std::nullopt;
}

CursorIcon zone_cursor(ResizeZone zone) {
  switch (zone) {
    case ResizeZone::West:
    case ResizeZone::East: return CursorIcon::resize_horizontal;
    case ResizeZone::North:
    case ResizeZone::South: return CursorIcon::resize_vertical;
    case ResizeZone::NorthWest:
    case ResizeZone::SouthEast: return CursorIcon::resize_nw_se;
    // Covers the remaining diagonal, NorthEast and SouthWest.
    default: return CursorIcon::resize_ne_sw;
  }
}

std::uint8_t zone_edges(ResizeZone zone) {
  using namespace resize_edge;
  switch (zone) {
    case ResizeZone::North: return top;
    case ResizeZone::South: return bottom;
    case ResizeZone::East: return right;
    case ResizeZone::West: return left;
    case ResizeZone::NorthEast: return top | right;
    case ResizeZone::SouthEast: return bottom | right;
    case ResizeZone::NorthWest: return top | left;
    case ResizeZone::SouthWest: return bottom | left;
  }
  // Reached only by a value outside the enumerators; no edge is flagged then.
  return 0;
}

void begin_native_drag(Context& ctx) {
  // Only our own active window is handed to the window system, as with a foreground check.
  if (!ctx.input().window_focused()) return;
  ctx.send_window_command(WindowCommand{WindowCommand::Kind::start_move});
}

void edge_resize(Context& ctx, WindowStateFlags state, const std::function<void(ResizeZone)>& on_resize) {
  const InputState& input = ctx.input();
  const auto pointer = input.pointer_position();
  // An unknown maximized or fullscreen state counts as false, so resizing stays available until
  // the state is known.
  if (state.maximized.value_or(false) || state.fullscreen.value_or(false) || !pointer) return;
  const auto zone = resize_zone(input.screen_rect(), *pointer);
  if (!zone) return;
  // Set on mere hover, before the press is checked, so that the cursor announces the zone.
  ctx.set_cursor(zone_cursor(*zone));
  if (!input.pointer_pressed(PointerButton::Primary)) return;
  // A callback takes over completely: the focus check and the native command below are skipped.
  if (on_resize) {
    on_resize(*zone);
    return;
  }
  if (!input.window_focused()) return;
  ctx.send_window_command(WindowCommand{WindowCommand::Kind::start_resize, false, zone_edges(*zone)});
}

bool caption_buttons(Ui& ui, const Theme& theme, bool maximized, bool traffic_colors, const WindowCaptions& captions) {
  // 55 is two steps of 21 plus one circle of 13. The centres lie at 6.5, 27.5 and 48.5, and the
  // hit areas below span 0 to 17, 17 to 38 and 38 to 55.
  const Response strip = ui.allocate_exact_size({55.0f, 26.0f}, Sense::hover());
  const float cy = strip.rect.center().y;
  bool close_clicked = false;
  // A fixed name rather than ui.id() keeps the ids the same whichever ui hosts the strip, so a
  // context should hold just one such strip.
  const Id base = Id::from_name("tollvik-window-control");
  for (int i = 0; i < 3; ++i) {
    const int kind = i == 0 ? 1 : i == 1 ? 2 : 0;  // minimise, maximise/restore, close
    const Vec2 c{strip.rect.left() + 21.0f * float(i) + 6.5f, cy};
    // The three buttons share the 55 × 26 strip, meeting halfway between their circles; none
    // reaches past the strip into the bar's margin.
    const Rect hit{{std::max(strip.rect.left(), c.x - 10.5f), strip.rect.top()},
                   {std::min(strip.rect.right(), c.x + 10.5f), strip.rect.bottom()}};
    const Response b = ui.interact(hit, base.with(std::uint64_t(kind)), Sense::click_sense());
    const std::string_view caption = kind == 0 ? captions.close : kind == 1 ? captions.minimize : maximized ? captions.restore : captions.maximize;
    b.widget_info([&] { return describe::caption_button(caption); });
    Color face = !traffic_colors ? Color::from_hex(0x55555C)
                 : kind == 0     ? Color::from_hex(0xFF5F57)
                 : kind == 1     ? Color::from_hex(0xFEBC2E)
                                 : Color::from_hex(0x28C840);
    if (b.is_pointer_button_down_on) {
      // Darkens a channel to 80 percent with rounding: 255 becomes 204, 100 becomes 80.
      auto d = [](std::uint8_t v) { return std::uint8_t(std::min(255.0f, v * 0.8f + 0.5f)); };
      face = Color::from_rgba_unmultiplied(d(face.r()), d(face.g()), d(face.b()), 204);
    }
    const Painter& p = ui.painter();
    if (p.is_visible()) {
      p.circle_filled(c, 6.5f, face);
      p.circle_stroke(c, 6.5f, Stroke{0.75f, Color::from_rgba_unmultiplied(0, 0, 0, traffic_colors ? 36 : 24)});
      if (b.focus_ring) p.circle_stroke(c, 5.5f, Stroke{1.5f, theme.text});
      // Hovering the strip shows the glyphs on all three buttons; keyboard focus alone shows only
      // the focused button's.
      if (b.hovered || strip.hovered || b.focus_ring) {
        const Color glyph = Color::from_rgba_unmultiplied(0, 0, 0, 145);
        if (kind == 0) {
          p.line_segment(c + Vec2{-2.25f, -2.25f}, c + Vec2{2.25f, 2.25f}, Stroke{1.1f, glyph});
          p.line_segment(c + Vec2{-2.25f, 2.25f}, c + Vec2{2.25f, -2.25f}, Stroke{1.1f, glyph});
        } else if (kind == 1) {
          p.line_segment(c + Vec2{-2.65f, 0}, c + Vec2{2.65f, 0}, Stroke{1.2f, glyph});
        } else if (!maximized) {
          // Two triangles with their right angles outward, for growing; the pair in the other
          // branch has them inward, for restoring.
          p.path({c + Vec2{-2.45f, -0.55f}, c + Vec2{-2.45f, -2.45f}, c + Vec2{-0.55f, -2.45f}}, true, glyph, Stroke{});
          p.path({c + Vec2{2.45f, 0.55f}, c + Vec2{2.45f, 2.45f}, c + Vec2{0.55f, 2.45f}}, true, glyph, Stroke{});
        } else {
          p.path({c + Vec2{-0.55f, -2.45f}, c + Vec2{-0.55f, -0.55f}, c + Vec2{-2.45f, -0.55f}}, true, glyph, Stroke{});
          p.path({c + Vec2{0.55f, 2.45f}, c + Vec2{0.55f, 0.55f}, c + Vec2{2.45f, 0.55f}}, true, glyph, Stroke{});
        }
      }
    }
    if (b.clicked()) {
      // Close sends no command. The caller learns of it from the return value and decides what
      // happens.
      if (kind == 0) close_clicked = true;
      if (kind == 1) ui.ctx().send_window_command(WindowCommand{WindowCommand::Kind::minimize});
      // Asks for the opposite of the state passed in, so maximized has to be the window's present
      // state.
      if (kind == 2) ui.ctx().send_window_command(WindowCommand{WindowCommand::Kind::set_maximized, !maximized});
    }
    popup::tooltip_text(ui, b, caption);
  }
  return close_clicked;
}

}  // namespace korvane::orvex::window_chrome
