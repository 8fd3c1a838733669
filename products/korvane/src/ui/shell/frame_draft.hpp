#pragma once
// A frame's small transaction: the working copy of the workspace state that pages edit and the
// actions they push. Begun before drawing, committed after a kept pass; a discarded pass
// leaves both for the next pass.
#include <optional>
#include <vector>

#include "ui/shell/ui_action.hpp"
#include "ui/shell/workspace_state.hpp"

namespace korvane::ui::shell {

struct FrameDraft {
  std::optional<WorkspaceState> working;
  std::vector<UiAction> actions;
};

}  // namespace korvane::ui::shell
