#pragma once
// Floating areas on ordered layers (popups, menus, tooltips, dialogs), the open state of
// popups by id, vertical scroll areas, hover tooltips and bottom panels. Each area and scroll
// area is an ImGui window of its own with its own draw list; the context stacks the areas'
// windows by layer order after every pass.
#include <functional>
#include <optional>
#include <string>

#include "toolkit/ui.hpp"

namespace korvane::orvex {

struct AreaOptions {
  Id id;
  Order order = Order::foreground;
  Vec2 position;
  // Which point of the area sits at `position`, as a fraction of its size (0,0 top-left).
  Vec2 pivot;
  bool interactable = true;
  std::optional<Vec2> fixed_size;
  // Seconds over which a newly shown area fades in; 0 shows it at once.
  float fade_in = 0.0f;
  std::optional<SharedStyle> style;
  UiBuilder scope;  // tags (a scoped theme) for the area's region
};

// Runs `content` in a floating area; returns the response of the area's rectangle.
Response show_area(Context& ctx, const AreaOptions& options, const std::function<void(Ui&)>& content);

namespace popup {
bool is_open(const Context& ctx, Id id);
bool any_open(const Context& ctx);
void open(Context& ctx, Id id);
void close(Context& ctx, Id id);
void toggle(Context& ctx, Id id);
// While open, shows the popup under the widget (left edges aligned, at least `min_width` wide)
// in the foreground, with the widget region's style and tags; a press outside the popup and
// the widget, or Escape, closes it.
std::optional<Response> below_widget(Ui& ui, Id popup_id, const Response& widget, float min_width,
                                     const std::function<void(Ui&)>& content);
// Shows `text` near the pointer once the response has been hovered for the style's delay.
void tooltip_text(Ui& ui, const Response& response, std::string_view text);
}  // namespace popup

struct ScrollAreaOptions {
  std::string id_salt;
  float max_height = INFINITY;
  // Shrink to the content when it is lower than the maximum.
  bool auto_shrink = true;
  // Keep showing the end while it was shown.
  bool stick_to_end = false;
  std::optional<float> vertical_offset;
  // Show the scroll bar also when nothing overflows.
  bool always_show_bar = false;
  // Content wider than the area scrolls sideways too (a bar below, Shift+wheel or a sideways
  // wheel) instead of being cut.
  bool horizontal = false;
};

struct ScrollAreaOutput {
  Rect rect;            // where the area sits
  float offset = 0.0f;  // scrolled distance
  float horizontal_offset = 0.0f;
  Vec2 content_size;
};

// The region's scroll style decides the bar: a floating style keeps the toolkit's thin bar, a
// solid one takes its bar width and margins and the style's track and handle colours. A widget
// inside that keyboard focus moves to is scrolled into view.
ScrollAreaOutput vertical_scroll_area(Ui& ui, const ScrollAreaOptions& options, const std::function<void(Ui&)>& content);
// The width a vertical scroll area in this region gives up to its bar while it shows one, so
// content sized ahead of the area can leave room for it.
float vertical_scroll_bar_space(const Ui& ui);

// A bottom panel of exact height across the region; the region above it shrinks accordingly.
Response bottom_panel(Ui& ui, std::string_view id_salt, float height, const std::function<void(Ui&)>& content);

}  // namespace korvane::orvex
