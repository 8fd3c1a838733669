// The GOP preview card and the right-hand column of the ladder row that stacks it under the
// telemetry scope.
#include <algorithm>

#include "components/button/button.hpp"
#include "ui/gop/gop_chart.hpp"
#include "ui/overview/card_heading.hpp"
#include "ui/overview/telemetry_scope.hpp"

namespace korvane::ui_overview {

void open_gop_button(orvex::Ui& ui, const orvex::i18n::Catalog& catalog, ActionList& actions) {
  orvex::Button button;
  button.label = catalog.lookup("ov.open_gop");
  button.leading_icon = 10;
  button.tone = orvex::ButtonVariant::Ghost;
  button.size = orvex::SizeVariant::Small;
  if (orvex::button::ui(ui, button).clicked()) actions.push_back(action::SelectTab{WorkspaceTab::Gop});
}

void show_gop_preview(orvex::Ui& ui, const orvex::i18n::Catalog& catalog, ActionList& actions,
                      const domain::StreamSession& session, PageDraft& draft) {
  orvex::SectionHeading heading;
  heading.title = catalog.lookup("ov.gop_preview");
  heading.icon = 129;
  heading_with_trailing(ui, heading, [&](orvex::Ui& trailing) { open_gop_button(trailing, catalog, actions); });
  ui.add_space(5);
  const std::uint64_t length = std::max<std::uint64_t>(session.access_units.size(), 1);
  const auto clicked = ui_gop::paint_gop_chart(ui, catalog, session.access_units, draft.selected_frame, 0, length, 100);
  if (clicked) {
    draft.selected_frame = *clicked;
    actions.push_back(action::SelectTab{WorkspaceTab::Gop});
  }
}

void show_scope_and_gop_column(orvex::Ui& ui, const orvex::i18n::Catalog& catalog, const domain::StreamSession& session,
                               PageDraft& draft, ActionList& actions) {
  ui.set_item_spacing({ui.item_spacing().x, 10});
  orvex::card::show(outlined_card(200.0f), ui, nullptr, [&](orvex::Ui& body) { show_scope(body, catalog, session); });
  orvex::card::show(outlined_card(168.0f), ui, nullptr,
                    [&](orvex::Ui& body) { show_gop_preview(body, catalog, actions, session, draft); });
}

}  // namespace korvane::ui_overview
