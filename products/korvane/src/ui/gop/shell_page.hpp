#pragma once
// The GOP x-ray as the shell's window frame draws it: the page over the frame's view, working
// state and action list, with the shell's placeholder card.
#include "ui/shell/placeholder_card.hpp"
#include "ui/shell/window_frame.hpp"

namespace korvane::ui::gop {

shell::PageBody shell_page(shell::EmptyStateBody empty_state);

}  // namespace korvane::ui::gop
