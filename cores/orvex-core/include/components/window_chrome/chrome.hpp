#pragma once
// The frameless window's chrome: moving the window from the title bar, resizing it from its
// border and corners, and the three caption buttons. The window system does the move and the
// resize (the runner turns the commands into Qt's system move and resize), and only while our
// window is the active one.
#include <functional>
#include <optional>
#include <string_view>

#include "theme/theme.hpp"

namespace korvane::orvex {

enum class ResizeZone : std::uint8_t { North, South, East, West, NorthEast, SouthEast, NorthWest, SouthWest };

struct WindowStateFlags {
  std::optional<bool> maximized;
  std::optional<bool> fullscreen;
};

struct WindowCaptions {
  std::string_view close, minimize, maximize, restore;
};

namespace window_chrome {
inline constexpr float corner_reach = 12.0f;
inline constexpr float edge_reach = 7.0f;
// The zone under the pointer: corners within 12 first, then edges within 7 (West, East, North,
// South in that order); none when the pointer is not on the border.
std::optional<ResizeZone> resize_zone(const Rect& window, Vec2 pointer);
CursorIcon zone_cursor(ResizeZone zone);
// The window edges (resize_edge bits) a zone moves.
std::uint8_t zone_edges(ResizeZone zone);
// Hands a title-bar drag to the window system: a move while our window is active.
void begin_native_drag(Context& ctx);
// Once per frame after everything else: resize cursors on the border and, on a press there,
// the window system's resize (or the callback with the zone).
void edge_resize(Context& ctx, WindowStateFlags state, const std::function<void(ResizeZone)>& on_resize = {});
// Minimise, maximise/restore and close, 55 × 26; true when close was clicked.
bool caption_buttons(Ui& ui, const Theme& theme, bool maximized, bool traffic_colors, const WindowCaptions& captions);
inline float top_corner_radius(const Context&) { return 0.0f; }
}  // namespace window_chrome

}  // namespace korvane::orvex
