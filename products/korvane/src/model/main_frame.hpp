#pragma once
// The window's content as the application sees it: title bar, menus, toolbar, status bar,
// the selected page, dialogs and the drop overlay are drawn by one main frame, which the
// application is given when it is made. It never changes the application state: it reads the
// view, may edit the frame's working copy, and returns the actions of the pass.
#include <vector>

#include "toolkit/ui.hpp"
#include "model/ui_action.hpp"
#include "model/workspace_state.hpp"
#include "model/workspace_view.hpp"

namespace korvane::model {

class MainFrame {
 public:
  virtual ~MainFrame() = default;
  // One rendering pass; returns the actions pushed in it, in push order.
  virtual std::vector<UiAction> draw(orvex::Ui& root, const WorkspaceView& view, WorkspaceState& working) = 0;
};

}  // namespace korvane::model
