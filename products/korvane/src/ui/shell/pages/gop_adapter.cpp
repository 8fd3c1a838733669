/*
 * Runs the x-ray page on a draft filled from the working copy and writes the frame selection,
 * window start and zoom back once the page has returned. The page's requests are looked at last,
 * and Export is the one passed on.
 */
#include "ui/shell/pages/gop_adapter.hpp"

#include "services/i18n/app_catalog.hpp"
#include "ui/gop/xray_page.hpp"
#include "ui/shell/pages/overview_adapter.hpp"

namespace korvane::ui::shell::pages {

PageBody gop_page() {
  return [empty_state = analysis_empty_state()](orvex::Ui& ui, const WorkspaceView& view, WorkspaceState& working,
                                                std::vector<UiAction>& actions) {
    // Captures the pass's arguments by reference, so it is valid only until this call returns and
    // must not be stored by the page.
    const gop::Placeholder placeholder = [&](orvex::Ui& region) {
      analysis_placeholder_card(region, view, working, actions, empty_state);
    };
    gop::XrayDraft draft;
    if (working.selected_access_unit) draft.selected_frame = *working.selected_access_unit;
    draft.gop_window_start = working.gop_window_start;
    draft.gop_zoom = working.gop_window_span;
    gop::ActionList wanted;
    gop::show_page(ui, gop::XrayView{view.session, services::i18n::app_catalog(ui.ctx())}, draft, wanted, placeholder);
    // An empty selection in the draft leaves the working copy's selection as it was.
    if (draft.selected_frame) working.selected_access_unit = std::size_t(*draft.selected_frame);
    working.gop_window_start = std::size_t(draft.gop_window_start);
    working.gop_window_span = std::size_t(draft.gop_zoom);
    for (const gop::XrayAction& wanted_action : wanted) {
      if (const auto* exported = std::get_if<gop::action::Export>(&wanted_action)) {
        actions.emplace_back(model::action::Export{exported->kind});
      }
    }
  };
}

}  // namespace korvane::ui::shell::pages
