/*
 * Runs a whole probe on the calling thread and returns its outcome. A request for TCP or UDP
 * becomes one leg; the automatic choice runs a TCP leg, then a UDP leg, and merges the two
 * results. A private io_context drives the coroutine, and exceptions that escape it are turned
 * into failed outcomes.
 */
#include "backend/probe/probe_job.hpp"

#include <asio/co_spawn.hpp>
#include <asio/io_context.hpp>
#include <exception>
#include <optional>
#include <string>

#include "backend/probe/dual_merge.hpp"
#include "backend/probe/probe_leg.hpp"

namespace korvane::backend::probe {
namespace {

ProbeOutcome single(LegResult leg) {
  if (!leg.ok()) return leg.error();
  return DualTransportOutcome{std::move(*leg), std::nullopt};
}

}  // namespace

// Splits the requested time between two legs, with at least 1 and at most 15 seconds for each: 0
// or 1 gives 1, 10 gives 5, 45 gives 15.
std::uint16_t dual_leg_window(std::uint16_t requested_secs) {
  if (requested_secs < 2) return 1;
  return static_cast<std::uint16_t>(std::min(requested_secs / 2, 15));
}

asio::awaitable<ProbeOutcome> probe_job(shell::ProbeRequest request, const std::atomic<bool>& cancel,
                                        ProgressReporter& progress, ProbeNetwork network) {
  switch (request.transport) {
    case domain::TransportPreference::Tcp:
      co_return single(co_await probe_session(request, cancel, progress, false, network));
    case domain::TransportPreference::Udp:
      co_return single(co_await probe_session(request, cancel, progress, true, network));
    case domain::TransportPreference::AutoDual:
      break;
  }
  progress.report({"Auto-probing TCP interleaved transport...", 0, 0.15f, shell::kStageTcpMedia});
  shell::ProbeRequest leg_request = request;
  leg_request.probe_duration_secs = dual_leg_window(request.probe_duration_secs);
  auto tcp = co_await probe_session(leg_request, cancel, progress, false, network);
  // A Stop during the TCP leg discards that leg's result and keeps the UDP leg from starting. A
  // failed TCP leg does not: UDP still runs and the merge receives both results.
  if (cancel.load()) co_return cancelled_probe();
  const std::uint64_t tcp_packets = tcp.ok() ? tcp->received_rtp_packets() : 0;
  progress.report({"Auto-probing UDP unicast transport...", tcp_packets, 0.6f, shell::kStageUdpMedia});
  auto udp = co_await probe_session(leg_request, cancel, progress, true, network);
  co_return merge_dual_transport(std::move(tcp), std::move(udp));
}

ProbeOutcome run_blocking(const shell::ProbeRequest& request, const std::atomic<bool>& cancel,
                          ProgressReporter& progress, const ProbeNetwork& network) {
  std::optional<ProbeOutcome> outcome;
  try {
    asio::io_context runtime(1);
    // The lambda needs a name that lives past run(): the coroutine reaches its captures through
    // the lambda object, and a temporary would be gone when it resumes.
    auto job = [&]() -> asio::awaitable<void> { outcome.emplace(co_await probe_job(request, cancel, progress, network)); };
    asio::co_spawn(runtime, job(),
                   [&outcome](std::exception_ptr failure) {
                     if (failure) {
                       try {
                         std::rethrow_exception(failure);
                       } catch (const std::exception& error) {
                         outcome.emplace(fail(std::string("probe stopped unexpectedly: ") + error.what()));
                       } catch (...) {
                         outcome.emplace(fail("probe stopped unexpectedly"));
                       }
                     }
                   });
    // Blocks until the coroutine has finished and its completion handler has run, so outcome is
    // read after the last write to it.
    runtime.run();
  } catch (const std::exception& error) {
    return fail(std::string("could not initialize async network runtime: ") + error.what());
  }
  if (!outcome) return fail("probe stopped unexpectedly");
  return std::move(*outcome);
}

}  // namespace korvane::backend::probe
