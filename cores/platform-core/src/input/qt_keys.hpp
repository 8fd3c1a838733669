#pragma once
// Qt's key codes and modifier flags in the window's own terms.
#include "input/platform_input.hpp"

#include <Qt>

namespace korvane::platform {

Key key_from_qt(int qt_key);
Modifiers modifiers_from_qt(Qt::KeyboardModifiers modifiers);

}  // namespace korvane::platform
