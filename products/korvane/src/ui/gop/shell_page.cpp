/*
 * Adapts the x-ray page to the shell by copying the working state into a draft, running the page
 * on it, and then copying the draft and the queued exports back. The page itself therefore never
 * touches the workspace types.
 */
#include "ui/gop/shell_page.hpp"

#include "services/i18n/app_catalog.hpp"
#include "ui/gop/xray_page.hpp"

namespace korvane::ui::gop {


namespace shell = ui::shell;

shell::PageBody shell_page(shell::EmptyStateBody empty_state) {
  return [empty_state](orvex::Ui& ui, const model::WorkspaceView& view, model::WorkspaceState& working,
                       std::vector<model::UiAction>& actions) {
    // Captures the arguments of this pass by reference, so it must not be kept beyond the pass.
    const Placeholder placeholder = [&](orvex::Ui& region) {
      shell::analysis_placeholder_card(region, view, working, actions, empty_state);
    };
    XrayDraft draft;
    if (working.selected_access_unit) draft.selected_frame = *working.selected_access_unit;
    draft.gop_window_start = working.gop_window_start;
    draft.gop_zoom = working.gop_window_span;
    ActionList wanted;
    show_page(ui, XrayView{view.session, services::i18n::app_catalog(ui.ctx())}, draft, wanted, placeholder);
    // A draft without a selection leaves the earlier one in place, whereas window start and zoom
    // are written back each time.
    if (draft.selected_frame) working.selected_access_unit = std::size_t(*draft.selected_frame);
    working.gop_window_start = std::size_t(draft.gop_window_start);
    working.gop_window_span = std::size_t(draft.gop_zoom);
    for (const XrayAction& action : wanted) {
      if (const auto* exported = std::get_if<action::Export>(&action)) actions.emplace_back(model::action::Export{exported->kind});
    }
  };
}

}  // namespace korvane::ui::gop
