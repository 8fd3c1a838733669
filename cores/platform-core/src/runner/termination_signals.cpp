/*
 * Turns a signal into a callback on the Qt event loop: the handler only writes a byte to a pipe,
 * and a socket notifier on the read end does the rest.
 */
#include "runner/termination_signals.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include <QSocketNotifier>

namespace korvane::platform {
namespace {

constexpr std::array<int, 3> kSignals = {SIGTERM, SIGINT, SIGHUP};

// A signal handler can reach nothing but a global: the write end of the one live pipe, or -1.
std::atomic<int> signal_pipe{-1};

void note_signal(int) {
  // The write may change errno under the code the signal interrupted.
  const int saved_errno = errno;
  const int fd = signal_pipe.load();
  const char byte = 1;
  if (fd >= 0) (void)!::write(fd, &byte, 1);
  errno = saved_errno;
}

}  // namespace

TerminationSignals::TerminationSignals(std::function<void()> on_signal) : on_signal_(std::move(on_signal)) {
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) return;
  read_end_ = common::UniqueFd(ends[0]);
  write_end_ = common::UniqueFd(ends[1]);
  int expected = -1;
  // Without a notifier, the destructor leaves the live instance's handlers and pipe alone.
  if (!signal_pipe.compare_exchange_strong(expected, write_end_.get())) return;  // another one is live
  notifier_ = std::make_unique<QSocketNotifier>(read_end_.get(), QSocketNotifier::Read);
  QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] {
    char drained[64];
    // Emptying the pipe merges signals that piled up into one callback and stops the notifier
    // firing again for them.
    while (::read(read_end_.get(), drained, sizeof drained) > 0) {
    }
    if (on_signal_) on_signal_();
  });
  struct sigaction action {};
  action.sa_handler = note_signal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (std::size_t i = 0; i < kSignals.size(); ++i) ::sigaction(kSignals[i], &action, &previous_[i]);
}

TerminationSignals::~TerminationSignals() {
  if (!notifier_) return;
  // The old handlers return before the descriptor is withdrawn, and the pipe ends close only
  // afterwards, as members.
  for (std::size_t i = 0; i < kSignals.size(); ++i) ::sigaction(kSignals[i], &previous_[i], nullptr);
  signal_pipe.store(-1);
  notifier_.reset();
}

}  // namespace korvane::platform
