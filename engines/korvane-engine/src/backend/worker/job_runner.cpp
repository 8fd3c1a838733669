/*
 * Carries out one worker command and turns its outcome into an event. run_job picks the service
 * that fits the command's type, the helpers above it map the result to a ready, failed or
 * cancelled event, and answer queues that event and wakes the GUI. The services arrive as a bundle
 * of callables, so the dispatch does not depend on how a probe, import or export is done. Each
 * event carries the ticket of its command, which ties an answer to the request behind it.
 */
#include "backend/worker/job_runner.hpp"

#include <utility>

#include "backend/discovery/discover.hpp"
#include "backend/replay/capture_replay.hpp"
#include "backend/probe/probe_job.hpp"
#include "backend/session_build/session_builder.hpp"
#include "domain/session_archive/session_archive.hpp"

namespace korvane::backend::worker {
namespace {

SessionBox box(domain::StreamSession session) {
  return std::make_unique<domain::StreamSession>(std::move(session));
}

WorkerEvent session_answer(Result<domain::StreamSession> result, JobTicket ticket) {
  if (!result.ok()) return FailedEvent{result.error_text(), ticket};
  // The second session slot is filled only by a probe; an opened file yields one session.
  return SessionReadyEvent{box(std::move(*result)), nullptr, ticket};
}

// Success is tested before the cancel flag, so a probe that finished just before being cancelled
// still delivers its sessions. After a failure the flag counts as much as the error itself:
// stopping a probe midway may surface as some other error, and the user who cancelled should not
// be shown a failure.
WorkerEvent probe_answer(probe::ProbeOutcome outcome, const std::atomic<bool>& cancel, JobTicket ticket) {
  if (outcome.ok()) {
    auto& result = *outcome;
    SessionBox second = result.secondary ? box(std::move(*result.secondary)) : nullptr;
    return SessionReadyEvent{box(std::move(result.primary)), std::move(second), ticket};
  }
  if (is_cancelled(outcome.error()) || cancel.load()) return CancelledEvent{ticket};
  return FailedEvent{outcome.error_text(), ticket};
}

}  // namespace

JobServices default_job_services(probe::ProbeNetwork network) {
  JobServices services;
  // The network is moved into the closure and lives as long as the service, since probes run long
  // after this function has returned.
  services.probe = [network = std::move(network)](const shell::ProbeRequest& request, const std::atomic<bool>& cancel,
                                                  ProgressRoute& progress) {
    return probe::run_blocking(request, cancel, progress, network);
  };
  services.open_capture = [](const std::filesystem::path& path, const std::atomic<bool>& cancel) {
    return replay::import_capture_file(path.string(), &cancel);
  };
  services.open_session = [](const std::filesystem::path& path) {
    return domain::session_archive::read_archive(path, session_build::diagnosis_findings);
  };
  services.export_session = [](ExportKind kind, const std::filesystem::path& path, const domain::StreamSession& session,
                               const domain::StreamSession* baseline) {
    // A null baseline means an export without comparison. Otherwise the baseline is copied into
    // the optional, so the caller's session stays untouched.
    return exports::export_session(kind, path, session,
                                   baseline ? std::optional<domain::StreamSession>(*baseline) : std::nullopt);
  };
  services.discover = [](std::uint32_t window_ms) { return discovery::discover_onvif_cameras(window_ms); };
  return services;
}

void answer(WorkerEvent event, Sender<WorkerEvent>& answers, const std::shared_ptr<GuiContext>& gui) {
  answers.send(std::move(event));
  // Asked for after the send, so that the repaint finds the event already queued. The GUI context
  // may be null.
  if (gui) gui->request_repaint();
}

void run_job(WorkerCommand command, const std::atomic<bool>& cancel, Sender<WorkerEvent>& answers,
             const std::shared_ptr<GuiContext>& gui, const JobServices& services) {
  const JobTicket ticket = ticket_of(command);
  WorkerEvent event = std::visit(
      [&](auto& job) -> WorkerEvent {
        using Job = std::decay_t<decltype(job)>;
        if constexpr (std::is_same_v<Job, ProbeCommand>) {
          ProgressRoute route(answers, gui, ticket);
          return probe_answer(services.probe(job.request, cancel, route), cancel, ticket);
        } else if constexpr (std::is_same_v<Job, OpenCaptureCommand>) {
          auto session = services.open_capture(job.path, cancel);
          // The same rule as in probe_answer: a completed import is delivered even when the flag
          // was raised meanwhile, and only a failed one can turn into a cancellation.
          if (!session.ok() && (is_cancelled(session.error()) || cancel.load())) return CancelledEvent{ticket};
          return session_answer(std::move(session), ticket);
        } else if constexpr (std::is_same_v<Job, OpenSessionCommand>) {
          return session_answer(services.open_session(job.path), ticket);
        } else if constexpr (std::is_same_v<Job, ExportCommand>) {
          // The session is dereferenced below, so a null one has to end the job here. The baseline
          // may be null and is passed on as a plain pointer.
          if (!job.session) return FailedEvent{"export job carries no session", ticket};
          auto outcome = services.export_session(job.kind, job.path, *job.session, job.baseline.get());
          if (!outcome.ok()) return FailedEvent{outcome.error_text(), ticket};
          return ExportDoneEvent{std::move(*outcome), ticket};
        } else {
          // Every command type not named in a branch above ends up here, so a new one needs its
          // own branch before this else.
          auto cameras = services.discover(kDiscoveryWindowMs);
          if (!cameras.ok()) return FailedEvent{cameras.error_text(), ticket};
          return DiscoveredEvent{std::move(*cameras), ticket};
        }
      },
      command);
  answer(std::move(event), answers, gui);
}

}  // namespace korvane::backend::worker
