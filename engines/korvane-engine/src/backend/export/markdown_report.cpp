#include "backend/export/markdown_report.hpp"

#include <algorithm>

#include "backend/export/recipes.hpp"
#include "backend/export/redaction.hpp"
#include "backend/export/summary_prompt.hpp"
#include "domain/compare/comparison.hpp"

namespace korvane::backend::exports {

std::string markdown_inert_text(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '&':
        out += "&amp;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::string markdown_table_cell(std::string_view text) {
  const std::string inert = markdown_inert_text(text);
  std::string out;
  out.reserve(inert.size());
  for (std::size_t i = 0; i < inert.size(); ++i) {
    const char c = inert[i];
    if (c == '|') {
      out += "\\|";
    } else if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < inert.size() && inert[i + 1] == '\n') ++i;
      out += ' ';
    } else {
      out += c;
    }
  }
  return out;
}

namespace {

std::size_t longest_backtick_run(std::string_view text) {
  std::size_t longest = 0;
  std::size_t run = 0;
  for (const char c : text) {
    run = c == '`' ? run + 1 : 0;
    longest = std::max(longest, run);
  }
  return longest;
}

}  // namespace

std::string markdown_fence(std::string_view content) {
  return std::string(std::max<std::size_t>(3, longest_backtick_run(content) + 1), '`');
}

std::string markdown_code_span(std::string_view text) {
  const std::string ticks(longest_backtick_run(text) + 1, '`');
  // A renderer strips one space at each end, so a backtick at an end stays text.
  const bool pad = !text.empty() && (text.front() == '`' || text.back() == '`');
  const std::string space = pad ? " " : "";
  return ticks + space + std::string(text) + space + ticks;
}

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
      out += "| " + markdown_table_cell(row.category) + " | " + markdown_table_cell(row.metric) + " | " +
             markdown_table_cell(row.baseline) + " | " + markdown_table_cell(row.active) + " | " +
             std::string(domain::compare::to_text(row.delta)) + " |\n";
    }
  }

  out += "\n## Ready-to-Run Verification Recipes\n";
  for (const auto& recipe : verification_recipes(session)) {
    const std::string fence = markdown_fence(recipe.command);
    out += "\n### " + std::string(recipe.tool) + " — " + recipe.title + "\n";
    out += recipe.description + "\n";
    out += fence + "bash\n" + recipe.command + "\n" + fence + "\n";
  }
  return out;
}

}  // namespace korvane::backend::exports
