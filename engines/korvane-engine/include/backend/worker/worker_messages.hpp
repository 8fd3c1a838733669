#pragma once
// The messages between the shell and the background worker: the jobs it is given, the
// answers and progress lines it sends back, the ticket that names a job and the flag that
// stops it.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "backend/discovery/discovered_camera.hpp"
#include "backend/export/export_session.hpp"
#include "backend/shell/probe_request.hpp"
#include "domain/stream_session.hpp"

namespace korvane::backend::worker {

// Filled by the shell from its own counters; the worker only copies it into every event
// of the job. Only equality means anything.
struct JobTicket {
  std::uint64_t generation = 0;
  std::uint64_t job = 0;
  bool operator==(const JobTicket&) const = default;
};

// One per job, false when made, only ever set.
using CancelFlag = std::shared_ptr<std::atomic<bool>>;
inline CancelFlag make_cancel_flag() { return std::make_shared<std::atomic<bool>>(false); }

using exports::ExportKind;
using exports::ExportOutcome;

using discovery::DiscoveredCamera;

using SessionBox = std::unique_ptr<domain::StreamSession>;

struct ProbeCommand {
  shell::ProbeRequest request;
  JobTicket ticket;
};
struct OpenCaptureCommand {
  std::filesystem::path path;
  JobTicket ticket;
};
struct OpenSessionCommand {
  std::filesystem::path path;
  JobTicket ticket;
};
struct ExportCommand {
  std::filesystem::path path;
  SessionBox session;
  SessionBox baseline;  // the pinned A session, may be empty
  ExportKind kind = ExportKind::JsonReport;
  JobTicket ticket;
};
struct DiscoverCommand {
  JobTicket ticket;
};

using WorkerCommand =
    std::variant<ProbeCommand, OpenCaptureCommand, OpenSessionCommand, ExportCommand, DiscoverCommand>;

JobTicket ticket_of(const WorkerCommand& command);

// Probes and opened files replace each other: a new one cancels the one before it, and
// Stop cancels it. Exports and discoveries stand apart and are never cancelled that way.
bool in_session_lane(const WorkerCommand& command);

struct ProgressEvent {
  shell::ProbeProgress progress;
  JobTicket ticket;
};
struct SessionReadyEvent {
  SessionBox session;
  SessionBox second;  // the UDP leg of an auto-dual probe when both legs produced one
  JobTicket ticket;
};
struct ExportDoneEvent {
  ExportOutcome outcome;
  JobTicket ticket;
};
struct DiscoveredEvent {
  std::vector<DiscoveredCamera> cameras;
  JobTicket ticket;
};
struct FailedEvent {
  std::string error;
  JobTicket ticket;
};
struct CancelledEvent {
  JobTicket ticket;
};

using WorkerEvent = std::variant<ProgressEvent, SessionReadyEvent, ExportDoneEvent, DiscoveredEvent,
                                 FailedEvent, CancelledEvent>;

JobTicket ticket_of(const WorkerEvent& event);

// The GUI toolkit's context as the worker sees it: a repaint request callable from any
// thread. The worker keeps a share of it until its thread ends.
class GuiContext {
 public:
  virtual ~GuiContext() = default;
  virtual void request_repaint() = 0;
};

}  // namespace korvane::backend::worker
