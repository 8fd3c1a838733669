/*
 * Builds the Markdown report as one string: the summary prompt first, then an A/B table if a
 * baseline is given, then the shell recipes. Both sessions are redacted before anything reads
 * them, so the prompt, comparison and recipes work from the copies.
 */
#include "backend/export/markdown_report.hpp"

#include "backend/export/markdown_text.hpp"
#include "backend/export/recipes.hpp"
#include "backend/export/redaction.hpp"
#include "backend/export/summary_prompt.hpp"
#include "domain/compare/comparison.hpp"

namespace korvane::backend::exports {

std::string render_markdown_report(const domain::StreamSession& stored,
                                   const std::optional<domain::StreamSession>& stored_baseline) {
  const domain::StreamSession session = redacted_session(stored);
  std::string out = ai_context_prompt(session, PromptMarkup::markdown);

  if (stored_baseline) {
    const auto comparison = domain::compare::compare_sessions(redacted_session(*stored_baseline), session);
    out += "\n## A/B Comparison vs Baseline A\n";
    out += "- **Summary**: " + comparison.summary + "\n\n";
    out += "| Category | Metric | Baseline A | Active B | Delta |\n";
    out += "| --- | --- | --- | --- | --- |\n";
    for (const auto& row : comparison.rows) {
      // Table cells go through the inert form because a pipe or line break in a value would split
      // the row: "a|b" becomes "a\|b".
      out += "| " + markdown_inert_text(row.category) + " | " + markdown_inert_text(row.metric) + " | " +
             markdown_inert_text(row.baseline) + " | " + markdown_inert_text(row.active) + " | " +
             std::string(domain::compare::to_text(row.delta)) + " |\n";
    }
  }

  out += "\n## Ready-to-Run Verification Recipes\n";
  for (const auto& recipe : verification_recipes(session)) {
    // The fence outgrows the longest backtick run in the command, with a minimum of three, so the
    // command cannot close its own block.
    const std::string fence = markdown_fence(recipe.command);
    out += "\n### " + std::string(recipe.tool) + " — " + recipe.title + "\n";
    out += recipe.description + "\n";
    out += fence + "bash\n" + recipe.command + "\n" + fence + "\n";
  }
  return out;
}

}  // namespace korvane::backend::exports
