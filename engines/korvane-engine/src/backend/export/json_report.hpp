#pragma once
// The machine-readable report "korvane.report.v2": product identity and verdict, the whole
// session in the same JSON form the archive stores, and the summary prompt.
#include <string>

#include "domain/stream_session.hpp"

namespace korvane::backend::exports {

inline constexpr std::string_view kReportSchema = "korvane.report.v2";

// Pretty JSON without a trailing line feed. The shared writer works in memory and cannot
// fail, so neither can this.
std::string render_json_report(const domain::StreamSession& session);

}  // namespace korvane::backend::exports
