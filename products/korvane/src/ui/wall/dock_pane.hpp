#pragma once
// The wall's dock: one scrolling column of the LAN discovery card, the add-camera form and
// the saved cameras.
#include "toolkit/ui.hpp"
#include "ui/wall/wall_context.hpp"

namespace korvane::ui::wall {

void show_dock_pane(orvex::Ui& ui, const WallView& view, WallDraft& draft, ActionList& actions);
void show_discovery_card(orvex::Ui& ui, const WallView& view, const WallDraft& draft, ActionList& actions);
void show_discovered_row(orvex::Ui& ui, const WallView& view, const DiscoveredCamera& camera, const WallDraft& draft,
                         ActionList& actions);

}  // namespace korvane::ui::wall
