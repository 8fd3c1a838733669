#pragma once
// The A/B compare dialog: Baseline A beside the active session B as header cards with a swap
// button, the summary line, four key-figure cards and the diff table, or, without a baseline,
// how to get one; its footer pins or clears the baseline, copies the diff and closes.
#include <optional>
#include <string>
#include <vector>

#include "domain/compare/comparison.hpp"
#include "domain/stream_session.hpp"
#include "i18n/catalog.hpp"
#include "toolkit/ui.hpp"
#include "ui/compare/compare_context.hpp"
#include "ui/compare/compare_figures.hpp"

namespace korvane::ui::compare {

// What the footer asked for in this pass; turned into actions after the modal returns.
struct FooterRequests {
  bool pin = false;
  bool clear = false;
  bool close = false;
  std::optional<std::string> diff;
};

// Called every pass while the dialog is open; Escape, the close button and Close clear `draft.open`.
void show_compare_dialog(orvex::Context& ctx, const CompareView& view, CompareDraft& draft, ActionList& actions);
// The actions of a pass's footer requests, in their fixed order: pin, clear, copy.
void push_footer_actions(const FooterRequests& requests, const orvex::i18n::Catalog& catalog, ActionList& actions);

void show_ab_header(orvex::Ui& ui, const orvex::i18n::Catalog& catalog, const CompareView& view,
                    bool session_loaded, ActionList& actions);
struct EndpointCard {
  float width = 0;
  orvex::Color accent;
  std::string title;
  orvex::Tone title_tone = orvex::Tone::neutral;
  std::string badge;
  orvex::Tone badge_tone = orvex::Tone::neutral;
  std::string label;
  std::string meta;
};
void show_endpoint_card(orvex::Ui& ui, const EndpointCard& card);
void show_not_pinned_card(orvex::Ui& ui, const orvex::i18n::Catalog& catalog, float width);
void show_swap_button(orvex::Ui& ui, const orvex::i18n::Catalog& catalog, const CompareView& view,
                      bool session_loaded, ActionList& actions);
void show_empty_state(orvex::Ui& ui, const orvex::i18n::Catalog& catalog, bool session_loaded, ActionList& actions);
void show_footer(orvex::Ui& ui, const orvex::i18n::Catalog& catalog, bool session_loaded,
                 const CompareView& view, FooterRequests& requests);

void show_summary_line(orvex::Ui& ui, const orvex::i18n::Catalog& catalog, const domain::compare::ComparisonReport& report);
void show_kpi_cards(orvex::Ui& ui, const orvex::i18n::Catalog& catalog, const domain::StreamSession& baseline,
                    const domain::StreamSession& current);
void show_kpi_card(orvex::Ui& ui, float width, const KpiComparison& kpi);
void show_diff_table(orvex::Ui& ui, const orvex::i18n::Catalog& catalog, const domain::compare::ComparisonReport& report);

}  // namespace korvane::ui::compare
