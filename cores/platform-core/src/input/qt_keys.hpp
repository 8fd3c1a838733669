#pragma once
// Qt's key codes and modifier flags as the toolkit's.
#include "toolkit/input.hpp"

#include <Qt>

#include <optional>

namespace korvane::platform {

// None for keys the toolkit has no code for (they still type their text).
std::optional<orvex::Key> key_from_qt(int qt_key);
orvex::Modifiers modifiers_from_qt(Qt::KeyboardModifiers modifiers);

}  // namespace korvane::platform
