#pragma once
// The GOP x-ray as the frame draws it: the frame's view and working state become the page's
// view and draft, the draft goes back after the pass, and the export becomes the shell's.
#include "ui/shell/workspace_pages.hpp"

namespace korvane::ui::shell::pages {

PageBody gop_page();

}  // namespace korvane::ui::shell::pages
