#pragma once
// The dock's saved-cameras card: every saved camera with its live-state dot, a click that
// selects it, and remove, diagnose and watch-or-stop buttons.
#include "toolkit/ui.hpp"
#include "ui/wall/wall_context.hpp"

namespace korvane::ui::wall {

void show_saved_cameras(orvex::Ui& ui, const WallView& view, WallDraft& draft, ActionList& actions);
void show_saved_row(orvex::Ui& ui, const WallView& view, const SavedCamera& camera, orvex::Color dot,
                    std::uint8_t state, WallDraft& draft, ActionList& actions);
// The camera's URL on one line, cut in the middle when too long; the whole URL in the tooltip
// and the accessibility tree.
void show_saved_url(orvex::Ui& ui, std::string_view url, orvex::Color color);
void show_saved_row_actions(orvex::Ui& ui, const WallView& view, ActionList& actions, const SavedCamera& camera,
                            std::uint8_t state);

}  // namespace korvane::ui::wall
