#include "ui/shell/pages/overview_adapter.hpp"

#include "theme/theme.hpp"
#include "ui/gop/gop_chart.hpp"
#include "ui/overview/empty_state.hpp"
#include "ui/overview/overview_page.hpp"

namespace korvane::ui::shell::pages {

EmptyStateBody analysis_empty_state() {
  return [](orvex::Ui& ui, const EmptyStateColors& colors, const orvex::i18n::Catalog& catalog, WorkspaceState& working,
            std::vector<UiAction>& actions) {
    overview::show_empty_state(ui, colors.text, colors.text_muted, colors.accent_strong, catalog, working,
                               orvex::theme::for_ui(ui).comfortable_density, actions);
  };
}

PageBody overview_page() {
  return [empty_state = analysis_empty_state()](orvex::Ui& ui, const WorkspaceView& view, WorkspaceState& working,
                                                std::vector<UiAction>& actions) {
    const overview::Placeholder placeholder = [&](orvex::Ui& region) {
      analysis_placeholder_card(region, view, working, actions, empty_state);
    };
    overview::show_page(ui, view, working, actions, placeholder, gop::paint_gop_chart);
  };
}

}  // namespace korvane::ui::shell::pages
