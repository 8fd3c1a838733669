/*
 * Builds the display text for keys and keyboard shortcuts. key_symbol_or_name prefers a symbol for
 * arrows and punctuation and falls back to key_name, and format_shortcut puts the modifiers in
 * front of that result. shortcut_text then swaps the key part at the end for the display symbol,
 * so it depends on format_shortcut appending the key last.
 */
#include "menu/shortcut.hpp"

#include <array>

namespace korvane::orvex::menu {
namespace {

// Indexed by the numeric value of Key, so the order must follow the enumerators; a name put in the
// wrong place shifts the text of the keys after it.
constexpr std::array<std::string_view, key_count> key_names = {
    "Down", "Left", "Right", "Up", "Escape", "Tab", "Backspace", "Enter", "Space", "Insert", "Delete", "Home", "End",
    "PageUp", "PageDown", "Copy", "Cut", "Paste", "Colon", "Comma", "Backslash", "Slash", "Pipe", "Questionmark",
    "OpenBracket", "CloseBracket", "Backtick", "Minus", "Period", "Plus", "Equals", "Semicolon", "Quote",
    "0", "1", "2", "3", "4", "5", "6", "7", "8", "9",
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R", "S", "T", "U",
    "V", "W", "X", "Y", "Z",
    "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12"};

bool ends_with(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// The display symbol: arrows as U+2193, U+2190, U+2192, U+2191, every other key as the toolkit shows it.
std::string_view display_symbol(Key key) {
  switch (key) {
    case Key::ArrowDown: return "\u2193";
    case Key::ArrowLeft: return "\u2190";
    case Key::ArrowRight: return "\u2192";
    case Key::ArrowUp: return "\u2191";
    default: return key_symbol_or_name(key);
  }
}

}  // namespace

std::string_view key_name(Key key) {
  // A value past the table, or a negative one that turns huge in the cast, gives an empty view
  // instead of a read out of range.
  const auto index = std::size_t(key);
  return index < key_names.size() ? key_names[index] : std::string_view();
}

std::string_view key_symbol_or_name(Key key) {
  switch (key) {
    case Key::ArrowDown: return "\u23F7";
    case Key::ArrowLeft: return "\u23F4";
    case Key::ArrowRight: return "\u23F5";
    case Key::ArrowUp: return "\u23F6";
    case Key::Colon: return ":";
    case Key::Comma: return ",";
    case Key::Backslash: return "\\";
    case Key::Slash: return "/";
    case Key::Pipe: return "|";
    case Key::Questionmark: return "?";
    case Key::OpenBracket: return "[";
    case Key::CloseBracket: return "]";
    case Key::Backtick: return "`";
    case Key::Minus: return "-";
    case Key::Period: return ".";
    case Key::Plus: return "+";
    case Key::Equals: return "=";
    case Key::Semicolon: return ";";
    case Key::Quote: return "'";
    default: return key_name(key);
  }
}

std::string format_shortcut(const KeyboardShortcut& shortcut) {
  std::string text;
  const Modifiers& m = shortcut.modifiers;
  // The three flags share one prefix, so a shortcut with both ctrl and command set still shows a
  // single Ctrl+.
  if (m.ctrl || m.command || m.mac_cmd) text += "Ctrl+";
  if (m.alt) text += "Alt+";
  if (m.shift) text += "Shift+";
  text += key_symbol_or_name(shortcut.key);
  return text;
}

std::string shortcut_text(const KeyboardShortcut& shortcut) {
  std::string text = format_shortcut(shortcut);
  const std::string_view name = key_name(shortcut.key);
  const std::string_view symbol = display_symbol(shortcut.key);
  // Letters, digits and function keys end here, as their symbol is their name.
  if (symbol == name) return text;
  if (ends_with(text, name)) return text.substr(0, text.size() - name.size()) + std::string(symbol);
  const std::string_view toolkit_symbol = key_symbol_or_name(shortcut.key);
  // Ctrl with ArrowDown arrives as Ctrl+ and U+23F7; that symbol is cut off by its length in bytes
  // and U+2193 takes its place.
  if (ends_with(text, toolkit_symbol)) return text.substr(0, text.size() - toolkit_symbol.size()) + std::string(symbol);
  return text;
}

}  // namespace korvane::orvex::menu
