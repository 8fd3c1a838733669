#pragma once
// The wire lab as the frame draws it: the frame's view and working state become the lab's view
// and draft, the draft goes back after the pass, and the lab's actions become the shell's.
#include "ui/shell/workspace_pages.hpp"

namespace korvane::ui::shell::pages {

PageBody wire_page();

}  // namespace korvane::ui::shell::pages
