#pragma once
// What a region reports about an allocated rectangle: hover, press, clicks (by pointer or by
// keyboard activation), focus and change, and the accessibility reporting of the widget.
#include <array>
#include <functional>
#include <optional>

#include "toolkit/accessibility.hpp"
#include "toolkit/geometry.hpp"
#include "toolkit/id.hpp"
#include "toolkit/input.hpp"

namespace korvane::orvex {

class Context;

// What a widget senses. Only a focusable widget is a Tab stop and is reported focusable: areas
// that the pointer alone uses (a drag surface, a resize handle, a dialog's frame) take no
// keyboard focus.
struct Sense {
  bool click = false;
  bool drag = false;
  bool focusable = false;
  // A focusable widget that Tab passes by: the rows of a list, which Tab enters and leaves as one
  // stop (the list marks the row it is entered at); the arrow keys move between them.
  bool tab_stop = true;

  static constexpr Sense hover() { return {}; }
  static constexpr Sense click_sense() { return {true, false, true}; }
  static constexpr Sense drag_sense() { return {false, true, true}; }
  static constexpr Sense click_and_drag() { return {true, true, true}; }
  static constexpr Sense focusable_only() { return {false, false, true}; }
  static constexpr Sense pointer_click() { return {true, false, false}; }
  static constexpr Sense pointer_click_and_drag() { return {true, true, false}; }
  constexpr bool interactive() const { return click || drag; }
  constexpr Sense passed_by_tab() const {
    Sense sense = *this;
    sense.tab_stop = false;
    return sense;
  }
};

struct Response {
  Context* ctx = nullptr;
  Id id;
  Rect rect;
  Sense sense;
  bool enabled = true;
  bool contains_pointer = false;
  bool hovered = false;
  // The primary button went down on this widget and is still held.
  bool is_pointer_button_down_on = false;
  // Released on the widget this frame after a press that began on it, per pointer button.
  std::array<bool, pointer_button_count> clicked_by_pointer{};
  // Activated from the keyboard (Enter or Space on the focused widget).
  bool fake_primary_click = false;
  bool double_clicked = false;
  bool triple_clicked = false;
  bool drag_started = false;
  bool dragged = false;
  bool drag_stopped = false;
  bool has_focus = false;
  // It has the focus and the keyboard put it there: the widget shows its focus ring.
  bool focus_ring = false;
  bool gained_focus = false;
  bool lost_focus = false;
  bool changed = false;
  std::optional<Vec2> interact_pointer_pos;

  bool clicked() const { return fake_primary_click || clicked_by_pointer[0]; }
  bool clicked_by(PointerButton button) const { return clicked_by_pointer[std::size_t(button)]; }
  bool secondary_clicked() const { return clicked_by(PointerButton::Secondary); }
  void mark_changed() { changed = true; }

  // Reports the widget to the accessibility tree: with the frame's interaction event for it
  // (clicked, double-clicked, triple-clicked, focus gained, value changed: the first that
  // applies) or, without one, into its node only. `make` runs only when needed.
  void widget_info(const std::function<WidgetAccessInfo()>& make) const;

  // This response or the other: hover, clicks and focus of either, the union of the rects.
  Response united(const Response& other) const;
};

}  // namespace korvane::orvex
