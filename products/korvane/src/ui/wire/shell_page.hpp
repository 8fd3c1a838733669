#pragma once
// The wire lab as the shell's window frame draws it: the page over the frame's view, working
// state and action list, with the shell's split pane and placeholder card.
#include "ui/shell/placeholder_card.hpp"
#include "ui/shell/window_frame.hpp"

namespace korvane::ui::wire {

// The show-RTCP switch lives in the working state's first page flag.
shell::PageBody shell_page(shell::EmptyStateBody empty_state);

}  // namespace korvane::ui::wire
