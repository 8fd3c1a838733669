#pragma once
// SIGTERM, SIGINT and SIGHUP as a request to close the window: while one of these lives, each
// of those signals runs `on_signal` on the Qt thread, so that a program ended by `kill`, Ctrl+C
// or a closed terminal shuts down as if its window had been closed (the application's threads
// stopped, its child processes ended, its files finished). The previous handlers come back
// when it goes.
#include <signal.h>

#include <array>
#include <functional>
#include <memory>

#include "common/unique_fd.hpp"

class QSocketNotifier;

namespace korvane::platform {

class TerminationSignals {
 public:
  explicit TerminationSignals(std::function<void()> on_signal);
  ~TerminationSignals();
  TerminationSignals(const TerminationSignals&) = delete;
  TerminationSignals& operator=(const TerminationSignals&) = delete;

  // False when the signal pipe could not be made; the signals then keep their old handling.
  bool active() const { return notifier_ != nullptr; }

 private:
  std::function<void()> on_signal_;
  common::UniqueFd read_end_;
  common::UniqueFd write_end_;
  std::unique_ptr<QSocketNotifier> notifier_;
  std::array<struct sigaction, 3> previous_{};
};

}  // namespace korvane::platform
