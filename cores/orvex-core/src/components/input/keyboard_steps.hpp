#pragma once
// Small reads and consumptions of the frame's input that widgets share: activation keys, the
// tab strip's and the select's arrow steps, focus checks and the pointer snapshot.
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "toolkit/ui.hpp"

namespace korvane::orvex {

// Consumes Space, then Enter, pressed without Ctrl or Command.
void consume_activation_keys(Context& ctx);

namespace interaction {
// After a click of a widget that holds keyboard focus (window focused, focus on its id), hides
// this frame's Enter and Space presses from every later reader.
void consume_activation_keys(const Ui& ui, const Response& response);
}  // namespace interaction

namespace tabs {
// Arrow, Home and End steps through the enabled tabs; consumes the key it acts on.
std::pair<bool, std::size_t> keyboard_step(Context& ctx, const std::vector<std::size_t>& enabled, std::size_t focused);
}  // namespace tabs

namespace select {
// (pressed, step): ArrowDown +1, else ArrowUp −1; consumes the key it acts on.
std::pair<bool, int> arrow_step(Context& ctx);
}  // namespace select

// Whether this frame holds a pointer-button press or a Tab press (any modifiers).
bool input_has_press_or_tab(const Context& ctx);
// The id's focus; with no widget focused, whether it was focused in the previous frame.
bool widget_focused(const Context& ctx, Id id);

namespace input {
struct PointerSnapshot {
  bool primary_pressed = false;
  bool primary_released = false;
  std::optional<Vec2> position;
};
PointerSnapshot pointer_snapshot(const Context& ctx);
}  // namespace input

}  // namespace korvane::orvex
