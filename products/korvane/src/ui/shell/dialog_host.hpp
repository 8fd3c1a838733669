#pragma once
// At most one modal dialog over the window each pass: the A/B comparison, the preferences, the
// about dialog, or, when none of these is open and it is wanted, the startup dialog.
#include <functional>
#include <vector>

#include "toolkit/context.hpp"
#include "model/ui_action.hpp"
#include "model/workspace_state.hpp"
#include "model/workspace_view.hpp"

namespace korvane::ui::shell {

using model::UiAction;
using model::WorkspaceState;
using model::WorkspaceView;

using CompareDialog = std::function<void(orvex::Context&, const WorkspaceView&, WorkspaceState&, std::vector<UiAction>&)>;

void dialog_host(orvex::Context& ctx, const WorkspaceView& view, WorkspaceState& working,
                 std::vector<UiAction>& actions, const CompareDialog& compare_dialog);

// The about dialog's subtitle: "v1.0.8 · Tollvik Software".
std::string about_subtitle();

void about_dialog(orvex::Context& ctx, const WorkspaceView& view, WorkspaceState& working);

}  // namespace korvane::ui::shell
