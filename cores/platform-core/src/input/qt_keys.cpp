#include "input/qt_keys.hpp"

namespace korvane::platform {

Key key_from_qt(int qt_key) {
  if (qt_key >= Qt::Key_A && qt_key <= Qt::Key_Z) {
    return static_cast<Key>(static_cast<int>(Key::a) + (qt_key - Qt::Key_A));
  }
  if (qt_key >= Qt::Key_0 && qt_key <= Qt::Key_9) {
    return static_cast<Key>(static_cast<int>(Key::num0) + (qt_key - Qt::Key_0));
  }
  if (qt_key >= Qt::Key_F1 && qt_key <= Qt::Key_F12) {
    return static_cast<Key>(static_cast<int>(Key::f1) + (qt_key - Qt::Key_F1));
  }
  switch (qt_key) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return Key::tab;  // Shift+Tab arrives as Backtab
    case Qt::Key_Return:
    case Qt::Key_Enter: return Key::enter;
    case Qt::Key_Escape: return Key::escape;
    case Qt::Key_Space: return Key::space;
    case Qt::Key_Backspace: return Key::backspace;
    case Qt::Key_Delete: return Key::delete_key;
    case Qt::Key_Insert: return Key::insert;
    case Qt::Key_Left: return Key::arrow_left;
    case Qt::Key_Right: return Key::arrow_right;
    case Qt::Key_Up: return Key::arrow_up;
    case Qt::Key_Down: return Key::arrow_down;
    case Qt::Key_Home: return Key::home;
    case Qt::Key_End: return Key::end;
    case Qt::Key_PageUp: return Key::page_up;
    case Qt::Key_PageDown: return Key::page_down;
    case Qt::Key_Minus: return Key::minus;
    case Qt::Key_Plus: return Key::plus;
    case Qt::Key_Equal: return Key::equals;
    case Qt::Key_Comma: return Key::comma;
    case Qt::Key_Period: return Key::period;
    case Qt::Key_Slash: return Key::slash;
    case Qt::Key_Backslash: return Key::backslash;
    case Qt::Key_Semicolon: return Key::semicolon;
    case Qt::Key_Apostrophe: return Key::quote;
    case Qt::Key_QuoteLeft: return Key::backtick;
    case Qt::Key_BracketLeft: return Key::bracket_left;
    case Qt::Key_BracketRight: return Key::bracket_right;
    default: return Key::unknown;
  }
}

Modifiers modifiers_from_qt(Qt::KeyboardModifiers modifiers) {
  return Modifiers{
      .ctrl = modifiers.testFlag(Qt::ControlModifier),
      .shift = modifiers.testFlag(Qt::ShiftModifier),
      .alt = modifiers.testFlag(Qt::AltModifier),
      .super = modifiers.testFlag(Qt::MetaModifier),
  };
}

}  // namespace korvane::platform
