/*
 * Reads shared facts out of the command and event variants; each alternative must have a ticket
 * member, or the visits do not compile.
 */
#include "backend/worker/worker_messages.hpp"

namespace korvane::backend::worker {

JobTicket ticket_of(const WorkerCommand& command) {
  return std::visit([](const auto& c) { return c.ticket; }, command);
}

// WorkerHandle::submit cancels the previous job of this lane when a new one is queued; exports
// stay outside it.
bool in_session_lane(const WorkerCommand& command) {
  return std::holds_alternative<ProbeCommand>(command) ||
         std::holds_alternative<OpenCaptureCommand>(command) ||
         std::holds_alternative<OpenSessionCommand>(command);
}

JobTicket ticket_of(const WorkerEvent& event) {
  return std::visit([](const auto& e) { return e.ticket; }, event);
}

}  // namespace korvane::backend::worker
