#pragma once
// The two legs of an auto-dual probe condensed into one TCP-versus-UDP verdict.
#include "backend/probe/probe_types.hpp"

namespace korvane::backend::probe {

// Consumes both results; fails only when both legs failed (with the TCP leg's text).
ProbeOutcome merge_dual_transport(LegResult tcp, LegResult udp);

}  // namespace korvane::backend::probe
