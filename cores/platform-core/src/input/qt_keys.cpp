/*
 * Translates Qt key codes and modifier flags into the toolkit's with fixed mappings that keep no
 * state. Letters, digits and function keys are computed from their offset in a range, and the
 * remaining keys are looked up one by one.
 */
#include "input/qt_keys.hpp"

namespace korvane::platform {

using orvex::Key;

std::optional<Key> key_from_qt(int qt_key) {
  // Relies on both enums listing A to Z without gaps: Qt's C is two past its A, so it becomes
  // Key::A plus 2. The digits and F1 to F12 below work alike, and F13 falls through to no key.
  if (qt_key >= Qt::Key_A && qt_key <= Qt::Key_Z) return Key(int(Key::A) + (qt_key - Qt::Key_A));
  if (qt_key >= Qt::Key_0 && qt_key <= Qt::Key_9) return Key(int(Key::Num0) + (qt_key - Qt::Key_0));
  if (qt_key >= Qt::Key_F1 && qt_key <= Qt::Key_F12) return Key(int(Key::F1) + (qt_key - Qt::Key_F1));
  switch (qt_key) {
    case Qt::Key_Down: return Key::ArrowDown;
    case Qt::Key_Left: return Key::ArrowLeft;
    case Qt::Key_Right: return Key::ArrowRight;
    case Qt::Key_Up: return Key::ArrowUp;
    case Qt::Key_Escape: return Key::Escape;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return Key::Tab;  // Shift+Tab arrives as Backtab
    case Qt::Key_Backspace: return Key::Backspace;
    // Qt tells the main Return from the keypad's Enter; here they are one key.
    case Qt::Key_Return:
    case Qt::Key_Enter: return Key::Enter;
    case Qt::Key_Space: return Key::Space;
    case Qt::Key_Insert: return Key::Insert;
    case Qt::Key_Delete: return Key::Delete;
    case Qt::Key_Home: return Key::Home;
    case Qt::Key_End: return Key::End;
    case Qt::Key_PageUp: return Key::PageUp;
    case Qt::Key_PageDown: return Key::PageDown;
    case Qt::Key_Copy: return Key::Copy;
    case Qt::Key_Cut: return Key::Cut;
    case Qt::Key_Paste: return Key::Paste;
    // Qt names the symbol typed, not the physical key: on a US layout Shift with the semicolon key
    // arrives as a colon.
    case Qt::Key_Colon: return Key::Colon;
    case Qt::Key_Comma: return Key::Comma;
    case Qt::Key_Backslash: return Key::Backslash;
    case Qt::Key_Slash: return Key::Slash;
    case Qt::Key_Bar: return Key::Pipe;
    case Qt::Key_Question: return Key::Questionmark;
    case Qt::Key_BracketLeft: return Key::OpenBracket;
    case Qt::Key_BracketRight: return Key::CloseBracket;
    case Qt::Key_QuoteLeft: return Key::Backtick;
    case Qt::Key_Minus: return Key::Minus;
    case Qt::Key_Period: return Key::Period;
    case Qt::Key_Plus: return Key::Plus;
    case Qt::Key_Equal: return Key::Equals;
    case Qt::Key_Semicolon: return Key::Semicolon;
    case Qt::Key_Apostrophe: return Key::Quote;
    default: return std::nullopt;
  }
}

// Flags other than these three, such as Meta and the keypad's, are dropped.
orvex::Modifiers modifiers_from_qt(Qt::KeyboardModifiers modifiers) {
  orvex::Modifiers result;
  result.ctrl = modifiers.testFlag(Qt::ControlModifier);
  result.shift = modifiers.testFlag(Qt::ShiftModifier);
  result.alt = modifiers.testFlag(Qt::AltModifier);
  // Linux has no separate command key: Ctrl is it.
  result.command = result.ctrl;
  return result;
}

}  // namespace korvane::platform
