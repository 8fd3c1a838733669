#include "ui/wire/shell_page.hpp"

#include "services/i18n/app_catalog.hpp"
#include "model/ui_action.hpp"
#include "ui/kit/split_pane.hpp"
#include "ui/wire/wire_page.hpp"

namespace korvane::ui::wire {


namespace shell = ui::shell;

namespace {

void shell_split(orvex::Ui& ui, const Split& split, const PaneContent& primary, const PaneContent& secondary) {
  const kit::SplitPane options{split.id, split.default_size, split.min_primary, split.min_secondary, kit::SplitSide::Left};
  kit::split_pane::show(ui, options, primary, secondary);
}

WireDraft draft_of(const model::WorkspaceState& working) {
  return {working.url,          working.user_agent,        working.selected_message,
          working.packet_query, working.selected_packet,   working.show_rtcp_packets};
}

void commit(const WireDraft& draft, model::WorkspaceState& working) {
  working.user_agent = draft.user_agent;
  working.selected_message = draft.selected_message_id;
  working.packet_query = draft.packet_query;
  working.selected_packet = draft.selected_packet_id;
  working.show_rtcp_packets = draft.show_rtcp;
}

}  // namespace

shell::PageBody shell_page(shell::EmptyStateBody empty_state) {
  return [empty_state](orvex::Ui& ui, const model::WorkspaceView& view, model::WorkspaceState& working,
                       std::vector<model::UiAction>& actions) {
    const Placeholder placeholder = [&](orvex::Ui& region) {
      shell::analysis_placeholder_card(region, view, working, actions, empty_state);
    };
    WireDraft draft = draft_of(working);
    ActionList wanted;
    show_page(ui, WireView{view.session, view.packet_rows, view.probe_pending, services::i18n::app_catalog(ui.ctx())}, draft, wanted,
              shell_split, placeholder);
    commit(draft, working);
    // The committed draft holds the chosen preset; the dispatcher probes the connection bar.
    for (const WireAction& action : wanted) {
      if (std::holds_alternative<action::StartProbe>(action)) actions.emplace_back(model::action::StartProbe{});
    }
  };
}

}  // namespace korvane::ui::wire
