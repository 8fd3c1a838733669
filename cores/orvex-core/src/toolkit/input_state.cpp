/*
 * Folds a frame's events into lasting state (held keys and buttons, pointer, clicks, drags, file
 * drops) and answers questions about the events not yet consumed. begin_pass has to come first in
 * each pass: the first pass of a frame applies the events in order, while later passes start with
 * an empty list so that one press is not acted on twice. Consuming a key removes its presses from
 * the list, so the first caller to ask gets it; the held state stays as it was.
 */
#include "toolkit/input_state.hpp"

#include <algorithm>
#include <cmath>

namespace korvane::orvex {
namespace {

// A second press within this time and distance of the previous click counts as the next click
// of a double or triple click; a pointer that moves farther than the drag distance is a drag.
constexpr double multi_click_seconds = 0.3;
constexpr float multi_click_distance = 6.0f;
constexpr float drag_distance = 6.0f;

// Merges several lambdas into one visitor, so std::visit picks the handler by event type; the
// generic lambda at the end of apply takes the types that have no handler.
template <typename... Ts>
struct Overloaded : Ts... {
  using Ts::operator()...;
};
template <typename... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

// Releases do not match, so they stay in the list when a key is consumed.
bool is_press_of(const Event& event, Key key, ModifierRule rule) {
  const auto* k = std::get_if<KeyEvent>(&event);
  return k && k->pressed && k->key == key && modifiers_match(k->modifiers, rule);
}

}  // namespace

bool modifiers_match(const Modifiers& held, ModifierRule rule) {
  switch (rule) {
    case ModifierRule::any: return true;
    case ModifierRule::no_ctrl_or_command: return !held.ctrl_or_command();
    case ModifierRule::none: return !held.any();
  }
  return false;
}

void InputState::begin_pass(const InputFrame& frame, bool first_pass) {
  if (first_pass) {
    const double time = std::isfinite(frame.time) ? frame.time : time_;
    // The frame's own delta comes first, then the clock's advance: 2.00 to 2.02 gives 0.02. If
    // neither is usable, the previous delta stays.
    if (frame.delta_time > 0.0f && std::isfinite(frame.delta_time)) {
      delta_time_ = frame.delta_time;
    } else if (have_time_ && time > time_) {
      delta_time_ = float(time - time_);
    }
    time_ = frame.time;  // a non-finite clock is kept as given: the animations guard against it
    // Stops the next frame from measuring its delta against a clock that was not finite.
    have_time_ = std::isfinite(frame.time);
  }
  screen_size_ = frame.screen_size;
  // Zero, negative and NaN scales fall back to 1.
  pixels_per_point_ = frame.pixels_per_point > 0.0f ? frame.pixels_per_point : 1.0f;
  focused_ = frame.focused;
  modifiers_ = frame.modifiers;
  events_.clear();
  wheel_delta_ = {};
  dropped_files_.clear();
  drop_position_.reset();
  released_click_count_ = 0;
  if (!first_pass) return;
  // The previous frame's release ended its press.
  if (!buttons_down_[0]) press_origin_.reset();
  events_ = frame.events;
  for (const Event& event : events_) apply(event);
}

void InputState::apply(const Event& event) {
  std::visit(Overloaded{
                 [&](const KeyEvent& e) { keys_down_[std::size_t(e.key)] = e.pressed; },
                 [&](const PointerMoved& e) {
                   pointer_position_ = e.position;
                   // Once set, the drag lasts until the next primary press, even if the pointer
                   // comes back to where it started.
                   if (press_origin_ && buttons_down_[0] && (e.position - *press_origin_).length() > drag_distance) {
                     dragged_ = true;
                   }
                 },
                 [&](const PointerButtonEvent& e) {
                   pointer_position_ = e.position;
                   buttons_down_[std::size_t(e.button)] = e.pressed;
                   // Clicks and drags are tracked for the primary button alone.
                   if (e.button != PointerButton::Primary) return;
                   if (e.pressed) {
                     // The time runs from the last release to this press. A release at 1.0 s and a
                     // press at 1.2 s nearby make a double click; further quick clicks stay at 3.
                     const bool continues = time_ - last_click_time_ <= multi_click_seconds &&
                                            (e.position - last_click_position_).length() <= multi_click_distance;
                     click_count_ = continues ? std::min(click_count_ + 1, 3) : 1;
                     // Kept through the frame of the release, so code running then can still read
                     // where the press began; the next frame's begin_pass drops it.
                     press_origin_ = e.position;
                     dragged_ = false;
                   } else {
                     // A press and its release can arrive with no move event between them, so the
                     // distance is tested again here.
                     if (press_origin_ && (e.position - *press_origin_).length() > drag_distance) dragged_ = true;
                     // A released count of 0 means the press ended as a drag, not a click.
                     released_click_count_ = dragged_ ? 0 : click_count_;
                     last_click_time_ = time_;
                     last_click_position_ = e.position;
                     // Starting again from 0 makes a quick press after a drag count as a first
                     // click.
                     if (dragged_) click_count_ = 0;
                   }
                 },
                 [&](const PointerGone&) { pointer_position_.reset(); },
                 [&](const WheelEvent& e) { wheel_delta_ += e.delta; },
                 [&](const FileDragOver& e) {
                   hovered_files_ = e.names;
                   file_hover_position_ = e.position;
                   pointer_position_ = e.position;
                 },
                 [&](const FileDragLeave&) {
                   hovered_files_.clear();
                   file_hover_position_.reset();
                 },
                 [&](const FileDrop& e) {
                   hovered_files_.clear();
                   file_hover_position_.reset();
                   dropped_files_ = e.paths;
                   drop_position_ = e.position;
                   pointer_position_ = e.position;
                 },
                 [&](const WindowFocus& e) {
                   focused_ = e.focused;
                   // Releases made while another window had focus never arrive.
                   if (!e.focused) {
                     keys_down_.fill(false);
                     // No release event is made up for these buttons, so losing focus in mid-press
                     // does not count as a click.
                     buttons_down_.fill(false);
                   }
                 },
                 [](const auto&) {},
             },
             event);
}

int InputState::count_presses(Key key, ModifierRule rule) const {
  return int(std::count_if(events_.begin(), events_.end(), [&](const Event& e) { return is_press_of(e, key, rule); }));
}

// Takes out every matching press at once: two presses in one frame give a single true and a single
// call to the listener. count_presses has to be asked first if the number matters.
bool InputState::consume_key(Key key, ModifierRule rule) {
  const auto removed = std::erase_if(events_, [&](const Event& e) { return is_press_of(e, key, rule); });
  if (removed > 0 && consume_listener_) consume_listener_(key);
  return removed > 0;
}

bool InputState::consume_shortcut(Modifiers modifiers, Key key) {
  const auto removed = std::erase_if(events_, [&](const Event& e) {
    const auto* k = std::get_if<KeyEvent>(&e);
    // The modifiers must be equal, unlike the looser ModifierRule: a shortcut asked for with Ctrl
    // does not match a press with Ctrl and Shift.
    return k && k->pressed && k->key == key && k->modifiers == modifiers;
  });
  if (removed > 0 && consume_listener_) consume_listener_(key);
  return removed > 0;
}

// Looks at events rather than the held state, so a press is seen even if the button was released
// again within the same frame.
bool InputState::pointer_pressed(PointerButton button) const {
  return std::any_of(events_.begin(), events_.end(), [button](const Event& e) {
    const auto* p = std::get_if<PointerButtonEvent>(&e);
    return p && p->pressed && p->button == button;
  });
}

bool InputState::pointer_released(PointerButton button) const {
  return std::any_of(events_.begin(), events_.end(), [button](const Event& e) {
    const auto* p = std::get_if<PointerButtonEvent>(&e);
    return p && !p->pressed && p->button == button;
  });
}

bool InputState::any_pointer_press() const {
  return std::any_of(events_.begin(), events_.end(), [](const Event& e) {
    const auto* p = std::get_if<PointerButtonEvent>(&e);
    return p && p->pressed;
  });
}

std::string InputState::typed_text() const {
  std::string text;
  for (const Event& e : events_) {
    if (const auto* t = std::get_if<TextEvent>(&e)) text += t->text;
    // Only committed input method text is added; text still being composed is left out. Nothing is
    // consumed, so a second call returns the same text.
    if (const auto* i = std::get_if<ImeEvent>(&e); i && i->kind == ImeEvent::Kind::Commit) text += i->text;
  }
  return text;
}

}  // namespace korvane::orvex
