#pragma once
// The single-file HTML report: verdict, key figures, two inline SVG charts, findings,
// handshake, the optional A/B comparison, the redacted transcript and the summary prompt.
// No scripts are loaded and nothing outside the file is referenced; it opens dark and one
// button switches to light.
#include <optional>
#include <string>
#include <string_view>

#include "domain/stream_session.hpp"

namespace korvane::backend::exports {

std::string render_html_report(const domain::StreamSession& session,
                               const std::optional<domain::StreamSession>& baseline);

// "&" first, then "<", ">", '"' and "'", so no entity is escaped twice.
std::string html_escape(std::string_view text);

}  // namespace korvane::backend::exports
