#pragma once
// The wall's two panes as the frame draws them: each pass the frame's view and working state
// become the wall's view and draft, and the draft's edits go back into the working state.
#include "toolkit/ui.hpp"
#include "ui/shell/workspace_pages.hpp"
#include "ui/wall/wall_context.hpp"

namespace korvane::ui::shell::pages {

// The dock beside the camera grid in the frame's split pane.
PageBody wall_page();

void show_wall_dock(orvex::Ui& ui, const WorkspaceView& view, WorkspaceState& working, std::vector<UiAction>& actions);
void show_wall_grid_pane(orvex::Ui& ui, const WorkspaceView& view, WorkspaceState& working,
                         std::vector<UiAction>& actions);

}  // namespace korvane::ui::shell::pages
