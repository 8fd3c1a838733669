#pragma once
// The input of one frame, as the platform runner hands it over: the clock, the screen, the
// modifier state and the list of events in arrival order.
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "toolkit/geometry.hpp"

namespace korvane::orvex {

// The toolkit's key codes. The order is fixed: menu shortcuts store a key as its byte.
enum class Key : std::uint8_t {
  ArrowDown, ArrowLeft, ArrowRight, ArrowUp,
  Escape, Tab, Backspace, Enter, Space, Insert, Delete, Home, End, PageUp, PageDown,
  Copy, Cut, Paste,
  Colon, Comma, Backslash, Slash, Pipe, Questionmark, OpenBracket, CloseBracket, Backtick,
  Minus, Period, Plus, Equals, Semicolon, Quote,
  Num0, Num1, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9,
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  Count
};

inline constexpr int key_count = int(Key::Count);

// Held modifiers. `command` is the platform's command key: Ctrl on Linux and Windows.
struct Modifiers {
  bool alt = false;
  bool ctrl = false;
  bool shift = false;
  bool mac_cmd = false;
  bool command = false;

  constexpr bool any() const { return alt || ctrl || shift || mac_cmd || command; }
  constexpr bool ctrl_or_command() const { return ctrl || command || mac_cmd; }
  friend constexpr bool operator==(const Modifiers&, const Modifiers&) = default;
};

enum class PointerButton : std::uint8_t { Primary, Secondary, Middle, Extra1, Extra2 };
inline constexpr int pointer_button_count = 5;

struct KeyEvent {
  Key key;
  bool pressed = true;
  bool repeat = false;
  Modifiers modifiers;
};
// Typed text (after the keyboard layout), one or more characters in UTF-8.
struct TextEvent {
  std::string text;
};
// Input-method composition: preedit updates while composing, commit hands over the result.
struct ImeEvent {
  enum class Kind : std::uint8_t { Enabled, Preedit, Commit, Disabled };
  Kind kind = Kind::Commit;
  std::string text;
};
struct PointerMoved {
  Vec2 position;
};
struct PointerButtonEvent {
  Vec2 position;
  PointerButton button = PointerButton::Primary;
  bool pressed = true;
  Modifiers modifiers;
};
// The pointer left the window.
struct PointerGone {};
// Wheel or touch-pad scroll in points; positive y scrolls the content down (toward the top).
struct WheelEvent {
  Vec2 delta;
  Modifiers modifiers;
};
// Files dragged over the window, with where the pointer is; sent on every move of the drag.
struct FileDragOver {
  Vec2 position;
  std::vector<std::string> names;
};
struct FileDragLeave {};
// Files dropped: full local paths.
struct FileDrop {
  Vec2 position;
  std::vector<std::string> paths;
};
struct WindowFocus {
  bool focused = true;
};
struct CopyEvent {};
struct CutEvent {};
struct PasteEvent {
  std::string text;
};

using Event = std::variant<KeyEvent, TextEvent, ImeEvent, PointerMoved, PointerButtonEvent, PointerGone, WheelEvent,
                           FileDragOver, FileDragLeave, FileDrop, WindowFocus, CopyEvent, CutEvent, PasteEvent>;

struct InputFrame {
  // Seconds of the input clock (monotonic, from any start).
  double time = 0.0;
  // Seconds since the previous frame; 0 or less lets the context derive it from `time`.
  float delta_time = 0.0f;
  // Window size in points and the screen scale (physical pixels per point).
  Vec2 screen_size{1280.0f, 800.0f};
  float pixels_per_point = 1.0f;
  bool focused = true;
  Modifiers modifiers;
  std::vector<Event> events;
};

// Whether a key event's modifiers let a key step act on it.
enum class ModifierRule : std::uint8_t {
  any,                 // any modifiers
  no_ctrl_or_command,  // Shift and Alt allowed, Ctrl and Command not
  none,                // no modifier at all
};

bool modifiers_match(const Modifiers& held, ModifierRule rule);

}  // namespace korvane::orvex
