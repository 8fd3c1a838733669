#pragma once
// A headless frame driver for tests: an ImGui context without GL or Qt, a fixed time step and
// injected pointer and key events.
#include <functional>
#include <string>
#include <string_view>

#include "toolkit/context.hpp"
#include "toolkit/ui.hpp"

namespace korvane::orvex::testing {

class Headless {
 public:
  explicit Headless(ContextOptions options = {}) : ctx(options) {}

  // Runs one frame with the pending events, then clears them and advances the clock.
  FrameOutput frame(const std::function<void(Ui&)>& ui) {
    InputFrame input;
    input.time = time;
    input.delta_time = step;
    input.screen_size = screen;
    input.modifiers = modifiers;
    input.events = std::move(pending);
    pending.clear();
    FrameOutput out = ctx.run_frame(input, ui);
    time += step;
    return out;
  }

  void move_to(Vec2 p) { pending.push_back(PointerMoved{p}); }
  void press(Vec2 p, PointerButton b = PointerButton::Primary) { pending.push_back(PointerButtonEvent{p, b, true, {}}); }
  void release(Vec2 p, PointerButton b = PointerButton::Primary) { pending.push_back(PointerButtonEvent{p, b, false, {}}); }
  void click(Vec2 p) {
    move_to(p);
    press(p);
    release(p);
  }
  void key(Key k, Modifiers m = {}) {
    pending.push_back(KeyEvent{k, true, false, m});
    pending.push_back(KeyEvent{k, false, false, m});
  }
  // Types the text as a keyboard does: per character a press, its text and a release. Letters
  // and digits press their own key, ':' and '.' theirs, any other character the Slash key.
  void type(std::string_view text, Modifiers m = {}) {
    for (const char c : text) {
      Key k = c == ':' ? Key::Colon : c == '.' ? Key::Period : Key::Slash;
      if (c >= 'a' && c <= 'z') k = Key(int(Key::A) + (c - 'a'));
      if (c >= '0' && c <= '9') k = Key(int(Key::Num0) + (c - '0'));
      pending.push_back(KeyEvent{k, true, false, m});
      pending.push_back(TextEvent{std::string(1, c)});
      pending.push_back(KeyEvent{k, false, false, m});
    }
  }

  Context ctx;
  double time = 1.0;
  float step = 1.0f / 60.0f;
  Vec2 screen{800.0f, 600.0f};
  Modifiers modifiers;
  std::vector<Event> pending;
};

}  // namespace korvane::orvex::testing
