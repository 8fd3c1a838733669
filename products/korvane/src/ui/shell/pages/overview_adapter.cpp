/*
 * Adapts the overview page and the shared empty state to the frame with one sequence: borrow a
 * draft from the working copy, draw, give the draft back, then hand the collected requests over as
 * shell actions. Between borrow and give_back the working copy has no password and its selected
 * message has been moved out, so the two calls must stay paired around the drawing. Without a
 * loaded source the overview draws the placeholder card instead and borrows nothing itself.
 */
#include "ui/shell/pages/overview_adapter.hpp"

#include "model/overloaded.hpp"
#include "theme/theme.hpp"
#include "ui/gop/gop_chart.hpp"
#include "ui/overview/empty_state.hpp"
#include "ui/overview/overview_page.hpp"

namespace korvane::ui::shell::pages {
namespace {

namespace page = overview::action;
namespace to = model::action;

// The password is swapped, not copied, so no second copy of it outlives the pass.
overview::OverviewDraft borrow(WorkspaceState& working) {
  overview::OverviewDraft draft;
  draft.url = working.url;
  draft.username = working.username;
  // The new draft's password is still empty, so the working copy holds an empty one until
  // give_back swaps them again. Leaving without that second swap would lose what the user typed.
  std::swap(draft.password, working.password);
  draft.selected_access_unit = working.selected_access_unit;
  draft.selected_message = std::move(working.selected_message);
  draft.selected_recipe = working.selected_recipe;
  // The page knows just two states here: any shell dialog other than Compare reads as None.
  draft.open_dialog = working.open_dialog == model::OpenDialog::Compare ? overview::OpenDialog::Compare
                                                                       : overview::OpenDialog::None;
  return draft;
}

// The page edits only the selections and the dialog; the connection bar goes back as it was.
void give_back(overview::OverviewDraft& draft, WorkspaceState& working) {
  std::swap(draft.password, working.password);
  working.selected_access_unit = draft.selected_access_unit;
  working.selected_message = std::move(draft.selected_message);
  working.selected_recipe = draft.selected_recipe;
  // Only a request to open is carried back. If the shell has another dialog open, borrow turned it
  // into None, and writing that None back would close it.
  if (draft.open_dialog == overview::OpenDialog::Compare) working.open_dialog = model::OpenDialog::Compare;
}

WorkspaceTab shell_tab(overview::Tab tab) {
  // There is no default label, so a compiler that checks enum switches can point out a tab added
  // later. LiveWall leaves the switch and shares the final return with any value outside the enum.
  switch (tab) {
    case overview::Tab::GopXray: return WorkspaceTab::GopXray;
    case overview::Tab::WireLab: return WorkspaceTab::WireLab;
    case overview::Tab::LiveWall: break;
  }
  return WorkspaceTab::LiveWall;
}

UiAction shell_action(overview::OverviewAction&& wanted) {
  return std::visit(model::Overloaded{
                        [](page::SelectTab& a) -> UiAction { return to::SelectTab{shell_tab(a.tab)}; },
                        [](page::StartProbe&) -> UiAction { return to::StartProbe{}; },
                        [](page::OpenCaptureDialog&) -> UiAction { return to::OpenCaptureDialog{}; },
                        [](page::LoadSample&) -> UiAction { return to::LoadSample{}; },
                        [](page::AddCamera& a) -> UiAction {
                          // The request is rebuilt by position, so this order must match the field
                          // order of the model's struct: swapping two of the strings would still
                          // compile. The strings are moved, which takes the camera's password
                          // along instead of duplicating it.
                          kit::AddCameraRequest& r = a.request;
                          return to::AddCamera{model::AddCameraRequest{std::move(r.name), std::move(r.url),
                                                                       std::move(r.username), std::move(r.password),
                                                                       std::move(r.vendor), r.watch_now, r.transport}};
                        },
                        [](page::CopySummary&) -> UiAction { return to::CopySummary{}; },
                        [](page::PinBaselineA&) -> UiAction { return to::PinBaselineA{}; },
                        [](page::CopyText& a) -> UiAction { return to::CopyText{std::move(a.label), std::move(a.text)}; },
                    },
                    wanted);
}

// A control that sends the user to another page, or fills this one anew, is gone in the next
// frame: the focus goes on to the page then shown.
bool changes_page(const overview::OverviewAction& wanted) {
  // Just the two requests that replace the content under the focused control count. The others
  // leave the page in place, so the focus stays where it is.
  return std::holds_alternative<page::SelectTab>(wanted) || std::holds_alternative<page::LoadSample>(wanted);
}

void hand_over(overview::ActionList& wanted, WorkspaceState& working, std::vector<UiAction>& actions) {
  for (overview::OverviewAction& each : wanted) {
    // Tested before the conversion, which moves the strings out of the request. The flag is only
    // ever set here, so a later request in the same list cannot take it back.
    if (changes_page(each)) working.focus_page = true;
    actions.push_back(shell_action(std::move(each)));
  }
}

}  // namespace

EmptyStateBody analysis_empty_state() {
  return [](orvex::Ui& ui, const EmptyStateColors& colors, const orvex::i18n::Catalog& catalog, WorkspaceState& working,
            std::vector<UiAction>& actions) {
    overview::ActionList wanted;
    // The draft lives for this one call. The requests are collected in their own list and
    // converted after the draft has been returned, when the working copy is whole again.
    overview::OverviewDraft draft = borrow(working);
    overview::show_empty_state(ui, colors.text, colors.text_muted, colors.accent_strong, catalog, draft,
                               orvex::theme::for_ui(ui).comfortable_density, wanted);
    give_back(draft, working);
    hand_over(wanted, working, actions);
  };
}

PageBody overview_page() {
  return [empty_state = analysis_empty_state()](orvex::Ui& ui, const WorkspaceView& view, WorkspaceState& working,
                                                std::vector<UiAction>& actions) {
    const overview::Placeholder placeholder = [&](orvex::Ui& region) {
      analysis_placeholder_card(region, view, working, actions, empty_state);
    };
    // Decided before this page borrows anything, so the empty state's own borrow still finds the
    // password and the selected message in the working copy.
    if (std::holds_alternative<domain::ProbeSource::Empty>(view.session.source.value)) {
      placeholder(ui);
      return;
    }
    const overview::OverviewView page{view.session, view.diagnosis, view.recipes, view.baseline.has_value()};
    overview::ActionList wanted;
    overview::OverviewDraft draft = borrow(working);
    overview::show_page(ui, page, draft, wanted, placeholder, gop::paint_gop_chart);
    give_back(draft, working);
    hand_over(wanted, working, actions);
  };
}

}  // namespace korvane::ui::shell::pages
