#pragma once
// The input that the window collected since the previous frame, in the order it arrived,
// independent of Qt. The toolkit turns it into its input frame.
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace korvane::platform {

enum class Key : std::uint8_t {
  unknown,
  tab, enter, escape, space, backspace, delete_key, insert,
  arrow_left, arrow_right, arrow_up, arrow_down, home, end, page_up, page_down,
  a, b, c, d, e, f, g, h, i, j, k, l, m, n, o, p, q, r, s, t, u, v, w, x, y, z,
  num0, num1, num2, num3, num4, num5, num6, num7, num8, num9,
  f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12,
  minus, plus, equals, comma, period, slash, backslash, semicolon, quote, backtick,
  bracket_left, bracket_right,
};

struct Modifiers {
  bool ctrl = false;
  bool shift = false;
  bool alt = false;
  bool super = false;
  friend bool operator==(const Modifiers&, const Modifiers&) = default;
};

enum class PointerButton : std::uint8_t { primary, secondary, middle, back, forward };

struct KeyEvent {
  Key key = Key::unknown;
  bool pressed = false;
  bool repeat = false;
  Modifiers modifiers;
};
// Typed text, and the text an input method commits.
struct TextEvent {
  std::string text;
};
// The input method's composition, shown at the text cursor until it is committed or cleared.
struct PreeditEvent {
  std::string text;
};
struct PointerMoveEvent {
  float x = 0;  // logical points, window coordinates
  float y = 0;
};
struct PointerButtonEvent {
  float x = 0;
  float y = 0;
  PointerButton button = PointerButton::primary;
  bool pressed = false;
  Modifiers modifiers;
};
struct PointerLeftEvent {};
// In lines of text, as the wheel reports them: positive y when the wheel turns away from the
// user (the content moves toward its top), positive x toward the left.
struct WheelEvent {
  float dx = 0;
  float dy = 0;
  Modifiers modifiers;
};
struct FocusEvent {
  bool focused = false;
};

using InputEvent = std::variant<KeyEvent, TextEvent, PreeditEvent, PointerMoveEvent,
                                PointerButtonEvent, PointerLeftEvent, WheelEvent, FocusEvent>;

// Files dragged over the window (while the drag lasts) and dropped onto it.
struct FileDrag {
  std::vector<std::string> paths;  // local paths; empty when the drag holds no local files
  float x = 0;
  float y = 0;
};

struct PlatformInput {
  std::vector<InputEvent> events;
  Modifiers modifiers;                      // held at the end of the batch
  bool has_drag_over = false;
  FileDrag drag_over;                       // valid while has_drag_over
  std::vector<FileDrag> drops;              // dropped since the previous frame
};

}  // namespace korvane::platform
