#pragma once
// One saved camera in a slot of the wall: state and recording badges, name and stream figures,
// the live picture or a placeholder naming the state, and the camera's controls.
#include "toolkit/ui.hpp"
#include "ui/wall/wall_context.hpp"

namespace korvane::ui::wall {

// Returns the cell's rectangle.
orvex::Rect show_tile_cell(orvex::Ui& ui, const WallView& view, WallDraft& draft, ActionList& actions,
                    const SavedCamera& camera, float cell_width, float cell_height, const WallColors& colors);

}  // namespace korvane::ui::wall
