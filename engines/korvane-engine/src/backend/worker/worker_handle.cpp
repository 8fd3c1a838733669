#include "backend/worker/worker_handle.hpp"

#include <openssl/crypto.h>
#include <pthread.h>

#include <algorithm>
#include <system_error>
#include <utility>

namespace korvane::backend::worker {

std::string_view to_text(WorkerSendError error) {
  return error == WorkerSendError::Busy ? "Busy" : "Disconnected";
}

void thread_main(Receiver<WorkerJob> commands, Sender<WorkerEvent> answers, std::shared_ptr<GuiContext> gui,
                 JobServices services) {
  while (auto job = commands.recv()) {
    if (job->cancel->load()) {
      answer(CancelledEvent{ticket_of(job->command)}, answers, gui);
      continue;
    }
    run_job(std::move(job->command), *job->cancel, answers, gui, services);
  }
}

WorkerHandle WorkerHandle::spawn(std::shared_ptr<GuiContext> gui, JobServices services) {
  // A worker left busy at shutdown may still draw nonces and hash while the process exits;
  // libcrypto's own exit clean-up would free its state under it. The process's exit frees
  // everything anyway, so libcrypto is set up without that clean-up (unless something
  // initialised it earlier, which this call cannot undo).
  OPENSSL_init_crypto(OPENSSL_INIT_NO_ATEXIT, nullptr);
  WorkerHandle handle;
  auto [command_sender, command_receiver] = make_channel<WorkerJob>(kCommandQueueCapacity);
  auto [answer_sender, answer_receiver] = make_channel<WorkerEvent>(kAnswerQueueCapacity);
  handle.answers_.emplace(std::move(answer_receiver));
  handle.thread_ended_ = std::make_shared<std::atomic<bool>>(false);
  try {
    handle.thread_.emplace([commands = std::move(command_receiver), answers = std::move(answer_sender),
                            gui = std::move(gui), services = std::move(services),
                            ended = handle.thread_ended_]() mutable {
      pthread_setname_np(pthread_self(), "korvane-worker");
      thread_main(std::move(commands), std::move(answers), std::move(gui), std::move(services));
      ended->store(true);
    });
  } catch (const std::system_error&) {
    // The receiver went away with the failed start, so every submission is refused.
    handle.thread_.reset();
  }
  handle.commands_.emplace(std::move(command_sender));
  return handle;
}

std::optional<WorkerSendError> WorkerHandle::submit(WorkerCommand command) {
  if (!commands_) return WorkerSendError::Disconnected;
  const bool session_lane = in_session_lane(command);
  CancelFlag flag = make_cancel_flag();
  switch (commands_->try_send(WorkerJob{std::move(command), flag})) {
    case SendStatus::Full:
      return WorkerSendError::Busy;
    case SendStatus::Closed:
      return WorkerSendError::Disconnected;
    case SendStatus::Sent:
      break;
  }
  CancelFlag replaced;
  {
    std::lock_guard lock(shared_->mutex);
    std::erase_if(shared_->open, [](const auto& weak) { return weak.expired(); });
    shared_->open.push_back(flag);
    if (session_lane) replaced = std::exchange(shared_->current, flag);
  }
  if (replaced) replaced->store(true);
  return std::nullopt;
}

void WorkerHandle::cancel_current() {
  std::lock_guard lock(shared_->mutex);
  if (shared_->current) shared_->current->store(true);
}

std::optional<WorkerEvent> WorkerHandle::try_receive() {
  if (!answers_) return std::nullopt;
  return answers_->try_recv();
}

void WorkerHandle::shutdown() {
  if (!shared_) return;  // moved from
  {
    std::lock_guard lock(shared_->mutex);
    if (shared_->current) shared_->current->store(true);
    for (const auto& weak : shared_->open) {
      if (auto flag = weak.lock()) flag->store(true);
    }
    shared_->open.clear();
  }
  commands_.reset();
  if (thread_) {
    if (thread_ended_->load()) {
      thread_->join();
    } else {
      thread_->detach();
    }
    thread_.reset();
  }
  answers_.reset();
}

}  // namespace korvane::backend::worker
