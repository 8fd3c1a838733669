#pragma once
// The wall's two panes as the window frame draws them: each pass the shell's view and working
// workspace become the wall's view and draft, and the draft's edits go back into the workspace.
#include "toolkit/ui.hpp"
#include "model/workspace_view.hpp"
#include "ui/wall/wall_context.hpp"

namespace korvane::ui::wall {

void show_wall_dock(orvex::Ui& ui, const model::WorkspaceView& view, model::WorkspaceState& working,
                    ActionList& actions);
void show_wall_grid_pane(orvex::Ui& ui, const model::WorkspaceView& view, model::WorkspaceState& working,
                         ActionList& actions);

}  // namespace korvane::ui::wall
