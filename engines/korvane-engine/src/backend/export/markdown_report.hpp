#pragma once
// The report for tickets and chat: the summary prompt, the A/B table when a baseline A is
// pinned, and the verification recipes as fenced shell blocks.
#include <optional>
#include <string>
#include <string_view>

#include "domain/stream_session.hpp"

namespace korvane::backend::exports {

std::string render_markdown_report(const domain::StreamSession& session,
                                   const std::optional<domain::StreamSession>& baseline);

// Text from a camera or a capture, written outside a code span so that a renderer shows it
// as text and never as inline HTML: "<", ">" and "&" as character references.
std::string markdown_inert_text(std::string_view text);

// A table cell: inert as above, "|" escaped, every line break turned into a space.
std::string markdown_table_cell(std::string_view text);

// Three backticks, or one more than the longest run of backticks in `content`.
std::string markdown_fence(std::string_view content);

// `text` as a code span that its own backticks cannot end: delimited by one backtick more
// than its longest run, with a space inside each delimiter when it starts or ends with one.
// Text without backticks gets single backticks.
std::string markdown_code_span(std::string_view text);

}  // namespace korvane::backend::exports
