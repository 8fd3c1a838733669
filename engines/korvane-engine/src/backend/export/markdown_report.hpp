#pragma once
// The report for tickets and chat: the summary prompt, the A/B table when a baseline A is
// pinned, and the verification recipes as fenced shell blocks.
#include <optional>
#include <string>

#include "domain/stream_session.hpp"

namespace korvane::backend::exports {

std::string render_markdown_report(const domain::StreamSession& session,
                                   const std::optional<domain::StreamSession>& baseline);

}  // namespace korvane::backend::exports
