#pragma once
// The toolkit's requests to the window in Qt's terms.
#include "toolkit/context.hpp"

#include <Qt>

namespace korvane::platform {

Qt::CursorShape qt_cursor(orvex::CursorIcon icon);
Qt::Edges qt_edges(std::uint8_t resize_edges);

}  // namespace korvane::platform
