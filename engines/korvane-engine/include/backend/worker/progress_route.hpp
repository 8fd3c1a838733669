#pragma once
// How a running probe reports its progress lines: offered to the worker's answer queue
// without waiting, dropped when the queue is full or nobody reads it.
#include <memory>
#include <utility>

#include "backend/probe/probe_types.hpp"
#include "backend/shell/probe_request.hpp"
#include "backend/worker/bounded_channel.hpp"
#include "backend/worker/worker_messages.hpp"

namespace korvane::backend::worker {

class ProgressRoute : public probe::ProgressReporter {
 public:
  ProgressRoute(Sender<WorkerEvent> answers, std::shared_ptr<GuiContext> gui, JobTicket ticket)
      : answers_(std::move(answers)), gui_(std::move(gui)), ticket_(ticket) {}

  // A repaint is asked for only when the line was taken.
  void report(shell::ProbeProgress progress) override {
    const auto status = answers_.try_send(ProgressEvent{std::move(progress), ticket_});
    if (status == SendStatus::Sent && gui_) gui_->request_repaint();
  }

 private:
  Sender<WorkerEvent> answers_;
  std::shared_ptr<GuiContext> gui_;  // may be empty: then no repaint is asked for
  JobTicket ticket_;
};

}  // namespace korvane::backend::worker
