#pragma once
// The media phase of a leg: RTP and RTCP taken in for a fixed window after PLAY, from the
// interleaved frames of the control connection (TCP) or from the SETUP sockets (UDP).
#include <asio/awaitable.hpp>
#include <chrono>
#include <cstdint>
#include <string_view>

#include "backend/probe/leg_context.hpp"
#include "backend/probe/probe_types.hpp"

namespace korvane::backend::probe {

// Progress fraction of a capture window: 0.3 at its start, 0.95 at its end.
float capture_fraction(std::chrono::duration<double> remaining, std::uint32_t window_secs);

// Ends at the deadline, on Stop, or (TCP) when the control connection ends or breaks.
asio::awaitable<void> capture_window(LegContext& leg, std::uint32_t window_secs, bool udp,
                                     ProgressReporter& progress);

}  // namespace korvane::backend::probe
