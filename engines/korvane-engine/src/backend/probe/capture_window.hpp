#pragma once
// The media phase of a leg: RTP and RTCP taken in for a fixed window after PLAY, from the
// interleaved frames of the control connection (TCP) or from the SETUP sockets (UDP).
#include <asio/awaitable.hpp>
#include <chrono>
#include <cstdint>
#include <string_view>

#include "backend/probe/leg_context.hpp"
#include "backend/probe/probe_types.hpp"
#include "domain/diagnosis/findings_catalogue.hpp"

namespace korvane::backend::probe {

// Metadata key of the number of UDP datagrams dropped because the camera did not send them.
inline constexpr const char* kRejectedDatagramsKey = "udp.rejected_datagrams";
// Metadata key of the number of UDP datagrams this computer's kernel dropped (full socket).
inline constexpr std::string_view kKernelDropsKey = domain::diagnosis::kLocalDropsKey;

// Progress fraction of a capture window: 0.3 at its start, 0.95 at its end.
float capture_fraction(std::chrono::duration<double> remaining, std::uint32_t window_secs);

// Ends at the deadline, on Stop, or (TCP) when the control connection ends or breaks.
asio::awaitable<void> capture_window(LegContext& leg, std::uint32_t window_secs, bool udp,
                                     ProgressReporter& progress);

}  // namespace korvane::backend::probe
