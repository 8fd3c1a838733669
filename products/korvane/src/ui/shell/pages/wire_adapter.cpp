/*
 * Runs the wire lab on a copied draft and commits the editable fields once the page has returned.
 * The lab receives its split pane and its placeholder as callables, so the shell decides how both
 * are drawn. Of the lab's requests, StartProbe is the one passed on, after the commit.
 */
#include "ui/shell/pages/wire_adapter.hpp"

#include "services/i18n/app_catalog.hpp"
#include "ui/kit/split_pane.hpp"
#include "ui/shell/pages/overview_adapter.hpp"
#include "ui/wire/wire_page.hpp"

namespace korvane::ui::shell::pages {
namespace {

void shell_split(orvex::Ui& ui, const wire::Split& split, const wire::PaneContent& primary,
                 const wire::PaneContent& secondary) {
  // The lab chooses the id and the sizes; the side is fixed to the left here.
  const kit::SplitPane options{split.id, split.default_size, split.min_primary, split.min_secondary, kit::SplitSide::Left};
  kit::split_pane::show(ui, options, primary, secondary);
}

// These are copies, so edits stay in the draft until commit. The url is lent for reading: commit
// does not write it back.
wire::WireDraft draft_of(const WorkspaceState& working) {
  return {working.url,          working.user_agent,        working.selected_message,
          working.packet_query, working.selected_packet,   working.show_rtcp_packets};
}

void commit(const wire::WireDraft& draft, WorkspaceState& working) {
  // The draft wins for these five fields: whatever else wrote to them while the page was drawn is
  // replaced here.
  working.user_agent = draft.user_agent;
  working.selected_message = draft.selected_message_id;
  working.packet_query = draft.packet_query;
  working.selected_packet = draft.selected_packet_id;
  working.show_rtcp_packets = draft.show_rtcp;
}

}  // namespace

PageBody wire_page() {
  return [empty_state = analysis_empty_state()](orvex::Ui& ui, const WorkspaceView& view, WorkspaceState& working,
                                                std::vector<UiAction>& actions) {
    const wire::Placeholder placeholder = [&](orvex::Ui& region) {
      analysis_placeholder_card(region, view, working, actions, empty_state);
    };
    wire::WireDraft draft = draft_of(working);
    wire::ActionList wanted;
    wire::show_page(ui, wire::WireView{view.session, view.packet_rows, view.probe_pending, services::i18n::app_catalog(ui.ctx())},
                    draft, wanted, shell_split, placeholder);
    commit(draft, working);
    // The committed draft holds the chosen preset; the dispatcher probes the connection bar.
    for (const wire::WireAction& wanted_action : wanted) {
      // The action carries no data, so the probe's settings have to be in the working copy before
      // it is dispatched.
      if (std::holds_alternative<wire::action::StartProbe>(wanted_action)) actions.emplace_back(model::action::StartProbe{});
    }
  };
}

}  // namespace korvane::ui::shell::pages
