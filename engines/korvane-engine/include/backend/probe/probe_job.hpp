#pragma once
// One probe job: a TCP leg, a UDP leg, or both in turn (auto-dual) merged into one verdict;
// and the runtime it runs on.
#include <asio/awaitable.hpp>
#include <atomic>
#include <cstdint>

#include "backend/probe/probe_network.hpp"
#include "backend/probe/probe_types.hpp"
#include "backend/shell/probe_request.hpp"

namespace korvane::backend::probe {

// The window of each auto-dual leg: half the requested one, at least 1 s, at most 15 s.
std::uint16_t dual_leg_window(std::uint16_t requested_secs);

asio::awaitable<ProbeOutcome> probe_job(shell::ProbeRequest request, const std::atomic<bool>& cancel,
                                        ProgressReporter& progress, ProbeNetwork network);

// With the default network settings (see probe_session).
inline asio::awaitable<ProbeOutcome> probe_job(shell::ProbeRequest request, const std::atomic<bool>& cancel,
                                               ProgressReporter& progress) {
  return probe_job(std::move(request), cancel, progress, ProbeNetwork{});
}

// Runs the probe job on a single-threaded runtime of its own and blocks until it ends.
ProbeOutcome run_blocking(const shell::ProbeRequest& request, const std::atomic<bool>& cancel,
                          ProgressReporter& progress, const ProbeNetwork& network = {});

}  // namespace korvane::backend::probe
