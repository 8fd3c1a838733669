#pragma once
// A real Markdown renderer for tests: Debian's cmark, the CommonMark reference implementation,
// in its default (safe) mode, as a ticket system or wiki renders a pasted text.
#include <optional>
#include <string>
#include <string_view>

namespace korvane::testing {

// Why cmark cannot run here, or nothing when it can. CI installs it, so there tests always run.
std::optional<std::string> commonmark_missing();

// The HTML cmark makes of `markdown`, or nothing when cmark failed.
std::optional<std::string> render_commonmark(std::string_view markdown);

// `text` as cmark writes plain text into its HTML: "&", "<", ">" and '"' as references.
std::string commonmark_html_text(std::string_view text);

}  // namespace korvane::testing
