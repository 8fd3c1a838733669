#pragma once
// What the widgets of one pass see of the input: the frame's events (which a widget can
// consume, hiding a key press from every later reader), the pointer with its buttons and click
// counts, the files dragged over or dropped, and typed text.
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "toolkit/input.hpp"

namespace korvane::orvex {

class InputState {
 public:
  // Starts a pass. The first pass of a frame takes the frame's events; a repeated pass sees the
  // same clock and pointer but no events, so input acts once.
  void begin_pass(const InputFrame& frame, bool first_pass);

  double time() const { return time_; }
  float delta_time() const { return delta_time_; }
  Vec2 screen_size() const { return screen_size_; }
  Rect screen_rect() const { return Rect::from_min_size({}, screen_size_); }
  float pixels_per_point() const { return pixels_per_point_; }
  bool window_focused() const { return focused_; }
  Modifiers modifiers() const { return modifiers_; }
  const std::vector<Event>& events() const { return events_; }

  // Key presses still in this frame's list (auto-repeats count as presses).
  int count_presses(Key key, ModifierRule rule = ModifierRule::any) const;
  bool key_pressed(Key key, ModifierRule rule = ModifierRule::any) const { return count_presses(key, rule) > 0; }
  bool key_down(Key key) const { return keys_down_[std::size_t(key)]; }
  // Removes every press of the key whose modifiers fit the rule; true when one was removed.
  bool consume_key(Key key, ModifierRule rule);
  // Removes presses of the key made with exactly these modifiers (a keyboard shortcut).
  bool consume_shortcut(Modifiers modifiers, Key key);
  // Told of every consumed key, so ImGui's own key state can hide it as well.
  void set_consume_listener(std::function<void(Key)> listener) { consume_listener_ = std::move(listener); }

  std::optional<Vec2> pointer_position() const { return pointer_position_; }
  bool pointer_down(PointerButton button) const { return buttons_down_[std::size_t(button)]; }
  bool pointer_pressed(PointerButton button) const;
  bool pointer_released(PointerButton button) const;
  bool any_pointer_press() const;
  // Where the primary button went down for the press that is held or released this frame.
  std::optional<Vec2> press_origin() const { return press_origin_; }
  // Clicks in a row of the primary button (1 single, 2 double, 3 triple) for a release this frame.
  int primary_click_count() const { return released_click_count_; }
  // Whether the pointer moved farther than a click allows since the primary press.
  bool is_drag() const { return dragged_; }
  Vec2 wheel_delta() const { return wheel_delta_; }

  std::string typed_text() const;
  // Files dragged over the window right now, with the pointer position of the drag.
  const std::vector<std::string>& hovered_files() const { return hovered_files_; }
  std::optional<Vec2> file_hover_position() const { return file_hover_position_; }
  // Files dropped in this frame.
  const std::vector<std::string>& dropped_files() const { return dropped_files_; }
  std::optional<Vec2> drop_position() const { return drop_position_; }

 private:
  void apply(const Event& event);

  double time_ = 0.0;
  float delta_time_ = 1.0f / 60.0f;
  bool have_time_ = false;
  Vec2 screen_size_;
  float pixels_per_point_ = 1.0f;
  bool focused_ = true;
  Modifiers modifiers_;
  std::vector<Event> events_;
  std::array<bool, key_count> keys_down_{};
  std::optional<Vec2> pointer_position_;
  std::array<bool, pointer_button_count> buttons_down_{};
  std::optional<Vec2> press_origin_;
  bool dragged_ = false;
  double last_click_time_ = -1e9;
  Vec2 last_click_position_;
  int click_count_ = 0;
  int released_click_count_ = 0;
  Vec2 wheel_delta_;
  std::vector<std::string> hovered_files_;
  std::optional<Vec2> file_hover_position_;
  std::vector<std::string> dropped_files_;
  std::optional<Vec2> drop_position_;
  std::function<void(Key)> consume_listener_;
};

}  // namespace korvane::orvex
