// The GOP preview card and the right-hand column of the ladder row that stacks it under the
// telemetry scope.
#include <algorithm>

#include "components/button/button.hpp"
#include "ui/kit/card_heading.hpp"
#include "ui/overview/telemetry_scope.hpp"

namespace korvane::ui::overview {

using kit::heading_with_trailing;
using kit::outlined_card;

void open_gop_button(orvex::Ui& ui, const orvex::i18n::Catalog& catalog, ActionList& actions) {
  orvex::Button button;
  button.label = catalog.lookup("ov.open_gop");
  button.leading_icon = 10;
  button.tone = orvex::ButtonVariant::Ghost;
  button.size = orvex::SizeVariant::Small;
  // Switches tab without touching the draft, so a selection made in the chart is kept.
  if (orvex::button::ui(ui, button).clicked()) actions.push_back(action::SelectTab{Tab::GopXray});
}

void show_gop_preview(orvex::Ui& ui, const orvex::i18n::Catalog& catalog, ActionList& actions,
                      const domain::StreamSession& session, OverviewDraft& draft, const GopChart& gop_chart) {
  orvex::SectionHeading heading;
  heading.title = catalog.lookup("ov.gop_preview");
  heading.icon = 129;
  heading_with_trailing(ui, heading, [&](orvex::Ui& trailing) { open_gop_button(trailing, catalog, actions); });
  ui.add_space(5);
  // Keeps the length handed to the chart at 1 or more when the session has no access units. The
  // explicit template argument is needed because size() and the literal 1 have different types,
  // from which std::max can't deduce one.
  const std::uint64_t length = std::max<std::uint64_t>(session.access_units.size(), 1);
  const std::optional<std::uint64_t> selected =
      draft.selected_access_unit ? std::optional<std::uint64_t>(*draft.selected_access_unit) : std::nullopt;
  // The arrow keys move the selection here; a click, Space or Enter opens it on the GOP page.
  const auto pick = gop_chart(ui, catalog, session.access_units, selected, 0, length, 100);
  if (pick) {
    // The selection is stored for every pick, and before the tab change is queued, so the draft
    // already holds the new index when the action is carried out.
    draft.selected_access_unit = std::size_t(pick->index);
    if (pick->chosen) actions.push_back(action::SelectTab{Tab::GopXray});
  }
}

void show_scope_and_gop_column(orvex::Ui& ui, const orvex::i18n::Catalog& catalog, const domain::StreamSession& session,
                               OverviewDraft& draft, ActionList& actions, const GopChart& gop_chart) {
  ui.set_item_spacing({ui.item_spacing().x, 10});
  // With the gap of 10 set above, the minimum heights 200 and 168 add up to 378, the value
  // show_ladder_card gives its own card; change them together to keep the two equal.
  orvex::card::show(outlined_card(200.0f), ui, nullptr, [&](orvex::Ui& body) { show_scope(body, catalog, session); });
  orvex::card::show(outlined_card(168.0f), ui, nullptr,
                    [&](orvex::Ui& body) { show_gop_preview(body, catalog, actions, session, draft, gop_chart); });
}

}  // namespace korvane::ui::overview
