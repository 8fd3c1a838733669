#pragma once
// The shell's only way to the background thread "korvane-worker", which runs every long job
// one at a time. Nothing here ever waits for a job: submissions go into a bounded queue,
// answers are collected without waiting, and shutdown leaves a busy thread to finish alone.
#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <thread>
#include <vector>

#include "backend/worker/bounded_channel.hpp"
#include "backend/worker/job_runner.hpp"
#include "backend/worker/worker_messages.hpp"

namespace korvane::backend::worker {

inline constexpr std::size_t kCommandQueueCapacity = 4;
inline constexpr std::size_t kAnswerQueueCapacity = 32;

enum class WorkerSendError { Busy, Disconnected };

// "Busy" or "Disconnected".
std::string_view to_text(WorkerSendError error);

struct WorkerJob {
  WorkerCommand command;
  CancelFlag cancel;
};

class WorkerHandle {
 public:
  // Starts the thread. If it cannot be started the handle works without one: every
  // submission is refused as Disconnected and no answer ever comes.
  static WorkerHandle spawn(std::shared_ptr<GuiContext> gui, JobServices services = default_job_services());

  WorkerHandle(WorkerHandle&&) = default;
  WorkerHandle& operator=(WorkerHandle&&) = delete;
  WorkerHandle(const WorkerHandle&) = delete;
  WorkerHandle& operator=(const WorkerHandle&) = delete;
  ~WorkerHandle() { shutdown(); }

  // Never waits. An accepted probe or file-open job cancels the probe or file-open job
  // submitted before it; a refused job cancels nothing and is never answered.
  std::optional<WorkerSendError> submit(WorkerCommand command);

  // Stop: sets the flag of the most recent probe or file-open job, if any.
  void cancel_current();

  // One waiting answer, or nothing; never waits.
  std::optional<WorkerEvent> try_receive();

  // Cancels every job not yet answered, closes the queue and lets go of the thread without
  // waiting for it. Later submissions are refused as Disconnected.
  void shutdown();

 private:
  struct Shared {
    std::mutex mutex;
    CancelFlag current;                                  // the session lane's latest job
    std::vector<std::weak_ptr<std::atomic<bool>>> open;  // every accepted job not yet freed
  };

  WorkerHandle() = default;

  std::optional<Sender<WorkerJob>> commands_;
  std::optional<Receiver<WorkerEvent>> answers_;
  std::unique_ptr<Shared> shared_ = std::make_unique<Shared>();
  std::optional<std::thread> thread_;
  std::shared_ptr<std::atomic<bool>> thread_ended_;
};

// The body of "korvane-worker".
void thread_main(Receiver<WorkerJob> commands, Sender<WorkerEvent> answers, std::shared_ptr<GuiContext> gui,
                 JobServices services);

}  // namespace korvane::backend::worker
