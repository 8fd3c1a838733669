#pragma once
// The diagnosis overview as the frame draws it, and the empty state that all three analysis
// tabs show in the placeholder card.
#include "ui/shell/placeholder_card.hpp"
#include "ui/shell/workspace_pages.hpp"

namespace korvane::ui::shell::pages {

PageBody overview_page();
EmptyStateBody analysis_empty_state();

}  // namespace korvane::ui::shell::pages
