#pragma once
// The two inline SVG charts of the HTML report. Every number that reaches an attribute is
// finite: a non-finite sample is left out of its line and counts as 0 for the scales.
#include <string>
#include <vector>

#include "domain/session_records.hpp"

namespace korvane::backend::exports {

// Bitrate and jitter over time, with a red line at every sample that lost packets.
std::string telemetry_chart(const std::vector<domain::TelemetryPoint>& points);

// One bar per access unit (the first 120), coloured by frame kind, red where damaged.
std::string gop_chart(const std::vector<domain::AccessUnitFrame>& units);

}  // namespace korvane::backend::exports
