#pragma once
// The product's workspace pages, each adapted to the frame, and its comparison dialog.
#include "ui/shell/workspace_pages.hpp"

namespace korvane::ui::shell::pages {

WorkspacePages product_pages();

}  // namespace korvane::ui::shell::pages
