#pragma once
// What the analysis pages show before a session is loaded: one card centred in the page with
// the probe's progress while a probe or open job runs, else the empty state. The pages call it
// in place of their content.
#include <functional>
#include <vector>

#include "i18n/catalog.hpp"
#include "theme/theme.hpp"
#include "toolkit/ui.hpp"
#include "model/ui_action.hpp"
#include "model/workspace_state.hpp"
#include "model/workspace_view.hpp"

namespace korvane::ui::shell {

using model::UiAction;
using model::WorkspaceState;
using model::WorkspaceView;

// The empty-session content of the diagnosis page; given the card body's region, its three
// colours (text, muted text, strong accent) and the catalog view.
struct EmptyStateColors {
  orvex::Color text;
  orvex::Color text_muted;
  orvex::Color accent_strong;
};
using EmptyStateBody = std::function<void(orvex::Ui&, const EmptyStateColors&, const orvex::i18n::Catalog&,
                                          WorkspaceState&, std::vector<UiAction>&)>;

namespace placeholder {

inline constexpr orvex::Vec2 min_area{360.0f, 240.0f};

// The card's rectangle in a page region: at most 580 wide and 48 narrower than the area, 192
// high while a job runs and 184 otherwise, centred on the area.
orvex::Rect card_rect(const orvex::Rect& region, bool probe_pending);

}  // namespace placeholder

void analysis_placeholder_card(orvex::Ui& ui, const WorkspaceView& view, WorkspaceState& working,
                               std::vector<UiAction>& actions, const EmptyStateBody& empty_state);

}  // namespace korvane::ui::shell
