/*
 * Posts probe progress without insisting on delivery: an update the queue refuses is dropped, with
 * no repaint.
 */
#include "backend/worker/progress_route.hpp"

namespace korvane::backend::worker {

void ProgressRoute::report(shell::ProbeProgress progress) {
  const auto status = answers_.try_send(ProgressEvent{std::move(progress), ticket_});
  if (status == SendStatus::Sent && gui_) gui_->request_repaint();
}

}  // namespace korvane::backend::worker
