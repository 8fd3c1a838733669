#pragma once
// What the analysis pages work with: the shell's read-only view of the frame, the working copy
// of the workspace state they may edit, the actions they queue, and the catalog view their
// texts come from.
#include <vector>

#include "i18n/catalog.hpp"
#include "toolkit/context.hpp"
#include "ui/shell/ui_action.hpp"
#include "ui/shell/workspace_state.hpp"
#include "ui/shell/workspace_view.hpp"

namespace korvane::ui_overview {

using ui::shell::OpenDialog;
using ui::shell::UiAction;
using ui::shell::WorkspaceState;
using ui::shell::WorkspaceTab;
using ui::shell::WorkspaceView;
namespace action = ui::shell::action;
using ActionList = std::vector<UiAction>;

// The texts of the analysis pages in the active language; every visible label goes through it.
orvex::i18n::Catalog page_texts(const orvex::Context& ctx);
orvex::i18n::Catalog page_texts(orvex::i18n::Language language);

}  // namespace korvane::ui_overview
