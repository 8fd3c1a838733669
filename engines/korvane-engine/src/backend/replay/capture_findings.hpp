#pragma once
// Findings about the capture file itself: what it does not hold limits what its session can
// show, and a user must see that beside the verdict, not only in the metadata.
#include <cstdint>
#include <string>

#include "domain/session_records.hpp"

namespace korvane::backend::replay {

// The reader stopped before the end of the file (a copy cut short, a capture still being
// written); `records` complete packet records were read.
domain::DiagnosticFinding capture_cut_short_finding(const std::string& reason, std::uint64_t records);

// `cut` of `packets` packets were stored shorter than sent (a small snapshot length).
domain::DiagnosticFinding snapshot_length_finding(std::uint64_t cut, std::uint64_t packets);

// `refused` TCP segments were not reassembled because `limit` connection directions were
// being followed already.
domain::DiagnosticFinding tcp_flow_limit_finding(std::uint64_t refused, std::uint64_t limit);

}  // namespace korvane::backend::replay
