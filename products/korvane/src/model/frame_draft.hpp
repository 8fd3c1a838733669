#pragma once
// A frame's small transaction: the working copy of the workspace state that pages edit and the
// actions they push. Begun before drawing, committed after a kept pass; a discarded pass
// leaves both for the next pass.
#include <optional>
#include <vector>

#include "model/ui_action.hpp"
#include "model/workspace_state.hpp"

namespace korvane::model {

struct FrameDraft {
  std::optional<WorkspaceState> working;
  std::vector<UiAction> actions;
};

}  // namespace korvane::model
