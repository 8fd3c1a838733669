#pragma once
// The wall's primary pane: the header with the layout bar and live badge, then the grid of
// camera tiles and empty slots, or the empty wall while no camera is saved.
#include <string_view>
#include <vector>

#include "toolkit/ui.hpp"
#include "ui/wall/wall_context.hpp"

namespace korvane::ui::wall {

void show_grid_pane(orvex::Ui& ui, const WallView& view, WallDraft& draft, ActionList& actions);
// Returns what the cells cover with opaque paint, inside their rounded edges.
std::vector<orvex::Rect> show_wall_grid(orvex::Ui& ui, const WallView& view, WallDraft& draft, ActionList& actions);
void show_wall_header(orvex::Ui& ui, const WallView& view, ActionList& actions, std::string_view live_badge,
                      std::size_t live);
void show_layout_bar(orvex::Ui& ui, const WallView& view, ActionList& actions, std::string_view live_badge,
                     std::size_t live);
void show_empty_wall(orvex::Ui& ui, const WallView& view, const WallDraft& draft, ActionList& actions);
// Returns the slot's rectangle.
orvex::Rect show_empty_slot(orvex::Ui& ui, float cell_width, float cell_height, std::size_t slot_number,
                     const WallView& view);
// The width a default-size button with a leading icon needs for `label`.
float estimate_button_width(const orvex::Ui& ui, std::string_view label, bool comfortable);

}  // namespace korvane::ui::wall
