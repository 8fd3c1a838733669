/*
 * Turns the frame's key, pointer and focus state into steps and yes-or-no answers for widgets.
 * Functions that consume a key hide it from readers later in the frame, so the order in which
 * widgets call them decides which one acts. The focus and pointer queries leave the input as it
 * is.
 */
#include "components/input/keyboard_steps.hpp"

#include <algorithm>

namespace korvane::orvex {

void consume_activation_keys(Context& ctx) {
  InputState& input = ctx.input();
  input.consume_key(Key::Space, ModifierRule::no_ctrl_or_command);
  input.consume_key(Key::Enter, ModifierRule::no_ctrl_or_command);
}

namespace interaction {

void consume_activation_keys(const Ui& ui, const Response& response) {
  Context& ctx = ui.ctx();
  const bool holds_focus = ctx.input().window_focused() && ctx.has_focus(response.id);
  // Both conditions matter: a click on an unfocused widget leaves Space and Enter for others.
  if (holds_focus && response.clicked()) orvex::consume_activation_keys(ctx);
}

}  // namespace interaction

namespace tabs {

std::pair<bool, std::size_t> keyboard_step(Context& ctx, const std::vector<std::size_t>& enabled, std::size_t focused) {
  // Returning here leaves the keys unconsumed and keeps n above zero for the modulo below.
  if (enabled.empty()) return {false, focused};
  InputState& input = ctx.input();
  const std::size_t n = enabled.size();
  const auto it = std::find(enabled.begin(), enabled.end(), focused);
  const bool listed = it != enabled.end();
  const std::size_t position = listed ? std::size_t(it - enabled.begin()) : 0;
  constexpr ModifierRule rule = ModifierRule::no_ctrl_or_command;
  // Steps wrap around the enabled list. With {0, 2, 5} and focus on 5, Right gives 0; with focus
  // on 0, Left gives 5. A focused tab that is not listed counts as standing at the first entry, so
  // Right gives 2 and Left gives 5.
  if (input.consume_key(Key::ArrowRight, rule)) return {true, enabled[listed ? (position + 1) % n : 1 % n]};
  if (input.consume_key(Key::ArrowLeft, rule)) return {true, enabled[(position + n - 1) % n]};
  if (input.consume_key(Key::Home, rule)) return {true, enabled.front()};
  if (input.consume_key(Key::End, rule)) return {true, enabled.back()};
  return {false, focused};
}

}  // namespace tabs

namespace select {

std::pair<bool, int> arrow_step(Context& ctx) {
  InputState& input = ctx.input();
  if (input.consume_key(Key::ArrowDown, ModifierRule::no_ctrl_or_command)) return {true, 1};
  if (input.consume_key(Key::ArrowUp, ModifierRule::no_ctrl_or_command)) return {true, -1};
  // The step is -1 here too, so callers must test the bool before using it.
  return {false, -1};
}

}  // namespace select

bool input_has_press_or_tab(const Context& ctx) {
  const InputState& input = ctx.input();
  return input.any_pointer_press() || input.key_pressed(Key::Tab, ModifierRule::any);
}

bool widget_focused(const Context& ctx, Id id) {
  if (ctx.has_focus(id)) return true;
  // Focus on another widget settles the answer; the previous frame counts only while nothing is
  // focused.
  if (!ctx.focused_id().is_none()) return false;
  return ctx.previous_frame_focus() == id;
}

namespace input {

PointerSnapshot pointer_snapshot(const Context& ctx) {
  const InputState& in = ctx.input();
  return {in.pointer_pressed(PointerButton::Primary), in.pointer_released(PointerButton::Primary), in.pointer_position()};
}

}  // namespace input
}  // namespace korvane::orvex
