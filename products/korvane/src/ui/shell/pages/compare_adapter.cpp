/*
 * Returns the closure that draws the A/B comparison for one pass. Each call builds a view and a
 * draft from the frame's state, runs the dialog on them, then carries a close back to the working
 * copy and appends the dialog's requests as shell actions in the order they were raised. The
 * closure captures nothing, so between passes the open state is carried by open_dialog.
 */
#include "ui/shell/pages/compare_adapter.hpp"

#include "model/overloaded.hpp"
#include "model/window_texts.hpp"
#include "services/i18n/app_catalog.hpp"
#include "ui/compare/compare_dialog.hpp"

namespace korvane::ui::shell::pages {
namespace {

model::UiAction shell_action(compare::CompareAction wanted) {
  // The handlers take non-const references to the by-value parameter, so the strings of CopyText
  // can be moved out. There is no catch-all handler: a new alternative in the dialog's variant
  // needs its own line here before this compiles.
  return std::visit(model::Overloaded{
                        [](compare::action::SwapAB&) -> model::UiAction { return model::action::SwapAB{}; },
                        [](compare::action::PinBaselineA&) -> model::UiAction { return model::action::PinBaselineA{}; },
                        [](compare::action::ClearBaseline&) -> model::UiAction { return model::action::ClearBaseline{}; },
                        [](compare::action::CopyText& a) -> model::UiAction {
                          return model::action::CopyText{std::move(a.label), std::move(a.text)};
                        },
                        [](compare::action::OpenCaptureDialog&) -> model::UiAction {
                          return model::action::OpenCaptureDialog{};
                        },
                        [](compare::action::LoadSample&) -> model::UiAction { return model::action::LoadSample{}; },
                    },
                    wanted);
}

}  // namespace

DialogBody compare_dialog() {
  return [](orvex::Context& ctx, const WorkspaceView& view, WorkspaceState& working, std::vector<UiAction>& actions) {
    const orvex::i18n::Catalog catalog = services::i18n::app_catalog(ctx);
    // The members are filled by position. Without a baseline there is no second session to name,
    // so its title is an empty string and the baseline is not dereferenced.
    const compare::CompareView page{view.session,
                                    view.diagnosis,
                                    view.baseline,
                                    view.comparison,
                                    model::workspace_title(catalog, view.session),
                                    view.baseline ? model::workspace_title(catalog, *view.baseline) : std::string()};
    compare::CompareDraft draft{working.open_dialog == model::OpenDialog::Compare};
    compare::ActionList wanted;
    compare::show_compare_dialog(ctx, page, draft, wanted);
    if (!draft.open) working.open_dialog = model::OpenDialog::None;
    for (compare::CompareAction& each : wanted) actions.push_back(shell_action(std::move(each)));
  };
}

}  // namespace korvane::ui::shell::pages
