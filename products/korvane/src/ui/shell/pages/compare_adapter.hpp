#pragma once
// The A/B comparison dialog as the frame's dialog host opens it.
#include "ui/shell/workspace_pages.hpp"

namespace korvane::ui::shell::pages {

DialogBody compare_dialog();

}  // namespace korvane::ui::shell::pages
