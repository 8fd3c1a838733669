#pragma once
// Runs one job on the worker thread and sends its one answer.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "backend/probe/probe_network.hpp"
#include "backend/probe/probe_types.hpp"
#include "backend/worker/bounded_channel.hpp"
#include "backend/worker/progress_route.hpp"
#include "backend/worker/worker_messages.hpp"
#include "common/result.hpp"

namespace korvane::backend::worker {

// The listening window a discovery job asks for.
inline constexpr std::uint32_t kDiscoveryWindowMs = 1600;

// The blocking operations the jobs call. The worker thread owns its copy, so nothing a
// job calls can be destroyed while the thread may still call it.
struct JobServices {
  std::function<probe::ProbeOutcome(const shell::ProbeRequest&, const std::atomic<bool>& cancel,
                                    ProgressRoute& progress)>
      probe;
  std::function<Result<domain::StreamSession>(const std::filesystem::path&, const std::atomic<bool>& cancel)>
      open_capture;
  std::function<Result<domain::StreamSession>(const std::filesystem::path&)> open_session;
  std::function<Result<ExportOutcome>(ExportKind, const std::filesystem::path&, const domain::StreamSession&,
                                      const domain::StreamSession* baseline)>
      export_session;
  std::function<Result<std::vector<DiscoveredCamera>>(std::uint32_t window_ms)> discover;
};

// The live probe (with the caller's network settings), the capture replay, the session
// archive reader, the exports and the ONVIF LAN discovery.
JobServices default_job_services(probe::ProbeNetwork network = {});

// Performs the command and sends exactly one answer with its ticket, then asks for a repaint.
void run_job(WorkerCommand command, const std::atomic<bool>& cancel, Sender<WorkerEvent>& answers,
             const std::shared_ptr<GuiContext>& gui, const JobServices& services);

// Sends an answer (waiting for room; dropped when nobody reads any more), then asks for a
// repaint whether or not it was delivered.
void answer(WorkerEvent event, Sender<WorkerEvent>& answers, const std::shared_ptr<GuiContext>& gui);

}  // namespace korvane::backend::worker
