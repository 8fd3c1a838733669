#pragma once
// The last row of the overview: the evidence-backed findings (the first five of the session's
// stored order) and the verification recipes with their tool chips and Copy Command button.
#include <cstddef>
#include <span>
#include <string>

#include "backend/export/recipes.hpp"
#include "domain/stream_session.hpp"
#include "i18n/catalog.hpp"
#include "theme/tone_colors.hpp"
#include "toolkit/ui.hpp"
#include "ui/overview/page_context.hpp"

namespace korvane::ui::overview {

inline constexpr std::size_t kShownFindings = 5;
inline constexpr float kFindingsMinHeight = 280;

// A finding's badge tone: error danger, warning warning, info neutral, ok success.
orvex::Tone finding_tone(domain::Severity severity);
std::span<const domain::DiagnosticFinding> shown_findings(std::span<const domain::DiagnosticFinding> findings);
// max(h − 62, 120) for a card of minimum height h.
float findings_scroll_height(float min_height);

// The recipe shown: the stored index clamped to the list (none for an empty list).
std::optional<std::size_t> shown_recipe(std::size_t selected, std::size_t count);
action::CopyText copy_command_action(const backend::exports::VerificationRecipe& recipe);

void findings_card(orvex::Ui& ui, const orvex::i18n::Catalog& catalog, const domain::StreamSession& session, float min_height);
void show_findings(orvex::Ui& ui, const orvex::i18n::Catalog& catalog, const domain::StreamSession& session, float min_height);
void show_findings_list(orvex::Ui& ui, const orvex::i18n::Catalog& catalog, std::span<const domain::DiagnosticFinding> findings);
void show_finding_row(orvex::Ui& ui, const domain::DiagnosticFinding& finding);
void show_finding_header(orvex::Ui& ui, const domain::DiagnosticFinding& finding);

void recipes_card(orvex::Ui& ui, const orvex::i18n::Catalog& catalog,
                  std::span<const backend::exports::VerificationRecipe> recipes, std::size_t& selected_recipe,
                  ActionList& actions, float min_height);
void show_recipes(orvex::Ui& ui, const orvex::i18n::Catalog& catalog,
                  std::span<const backend::exports::VerificationRecipe> recipes, std::size_t& selected_recipe,
                  ActionList& actions);
void show_recipe_tools(orvex::Ui& ui, std::span<const backend::exports::VerificationRecipe> recipes, std::size_t shown,
                       std::size_t& selected_recipe);
void show_recipe_command(orvex::Ui& ui, const backend::exports::VerificationRecipe& recipe);
void copy_command_button(orvex::Ui& ui, const orvex::i18n::Catalog& catalog,
                         const backend::exports::VerificationRecipe& recipe, ActionList& actions);

}  // namespace korvane::ui::overview
