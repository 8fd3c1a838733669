#pragma once
// The workspace's pages as the window frame knows them: one row per page with its tab, the icon
// and text key of its tab button and View-menu row, and how the frame draws it. The tab bar, the
// View menu, the Ctrl+digit keys and the page area all read the one table, so adding a page is
// one row in pages/page_table.cpp (and its WorkspaceTab value).
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

#include "toolkit/ui.hpp"
#include "model/ui_action.hpp"
#include "model/workspace_state.hpp"
#include "model/workspace_view.hpp"

namespace korvane::ui::shell {

using model::UiAction;
using model::WorkspaceState;
using model::WorkspaceTab;
using model::WorkspaceView;

// A page over the frame's view, working state and action list (the adapters in pages/ turn
// these into the page's own view, draft and actions).
using PageBody = std::function<void(orvex::Ui&, const WorkspaceView&, WorkspaceState&, std::vector<UiAction>&)>;
using DialogBody = std::function<void(orvex::Context&, const WorkspaceView&, WorkspaceState&, std::vector<UiAction>&)>;

struct WorkspacePage {
  WorkspaceTab tab = WorkspaceTab::LiveWall;
  std::uint8_t icon = 0;
  std::string_view text_key;
  PageBody draw;
};
using PageRows = std::span<const WorkspacePage>;

struct WorkspacePages {
  // In tab order.
  std::vector<WorkspacePage> pages;
  DialogBody compare_dialog;
};

}  // namespace korvane::ui::shell
