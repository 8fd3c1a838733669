#pragma once
// What the analysis pages work with: the shell's read-only view of the frame, the working copy
// of the workspace state they may edit, the actions they queue, and the catalog view their
// texts come from.
#include <vector>

#include "i18n/catalog.hpp"
#include "toolkit/context.hpp"
#include "model/ui_action.hpp"
#include "model/workspace_state.hpp"
#include "model/workspace_view.hpp"

namespace korvane::ui::overview {

using model::OpenDialog;
using model::UiAction;
using model::WorkspaceState;
using model::WorkspaceTab;
using model::WorkspaceView;
namespace action = model::action;
using ActionList = std::vector<UiAction>;

// The texts of the analysis pages in the active language; every visible label goes through it.
orvex::i18n::Catalog page_texts(const orvex::Context& ctx);
orvex::i18n::Catalog page_texts(orvex::i18n::Language language);

}  // namespace korvane::ui::overview
