#pragma once
// Keyboard shortcuts as menu rows and buttons show them: the platform's modifier names joined
// with the key's name, the arrow keys shown as arrow glyphs.
#include <string>
#include <string_view>

#include "toolkit/input.hpp"

namespace korvane::orvex {

struct KeyboardShortcut {
  Modifiers modifiers;
  Key key = Key::A;
  friend bool operator==(const KeyboardShortcut&, const KeyboardShortcut&) = default;
};

namespace menu {
// The key's name ("Down", "Enter", "F5", "A").
std::string_view key_name(Key key);
// The toolkit's symbol of a key, or its name without one; the arrows are triangles.
std::string_view key_symbol_or_name(Key key);
// "Ctrl+Shift+S": modifiers in the order Ctrl, Alt, Shift, then the key's symbol or name.
std::string format_shortcut(const KeyboardShortcut& shortcut);
// The display text: the formatted shortcut with arrow keys ending in U+2190…U+2193.
std::string shortcut_text(const KeyboardShortcut& shortcut);
}  // namespace menu

}  // namespace korvane::orvex
