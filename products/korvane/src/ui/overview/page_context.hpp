#pragma once
// What the analysis pages work with: the shell's read-only view of the frame, the working copy
// of the workspace state they may edit, the actions they queue, and the catalog view their
// texts come from.
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "domain/session_records.hpp"

#include "i18n/catalog.hpp"
#include "toolkit/context.hpp"
#include "toolkit/ui.hpp"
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

// What the shell hands in: its placeholder card for a session without a stream (probe progress
// or the empty state), and the GOP x-ray's bar chart for the preview card, which returns the
// clicked unit's index.
using Placeholder = std::function<void(orvex::Ui&)>;
using GopChart = std::function<std::optional<std::uint64_t>(
    orvex::Ui&, const orvex::i18n::Catalog&, std::span<const domain::AccessUnitFrame> units,
    std::optional<std::uint64_t> selected, std::uint64_t window_start, std::uint64_t window_len, float height)>;

}  // namespace korvane::ui::overview
