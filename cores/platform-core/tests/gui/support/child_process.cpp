/*
 * Starts a program with its output and error streams on pipes, then alternates between turning the
 * Qt event loop, emptying the pipes and checking whether the child has ended. Emptying them on
 * each round keeps a talkative child from blocking on a full pipe.
 */
#include "support/child_process.hpp"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSocketNotifier>
#include <QTest>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace korvane::platform::testing {
namespace {

// Reads until nothing is left for now. The descriptor must be non-blocking: an empty pipe then
// gives -1 and a closed one 0, and both end the loop.
void drain(int fd, std::string& into) {
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n <= 0) return;
    into.append(buffer, static_cast<std::size_t>(n));
  }
}

}  // namespace

ChildResult run_child_with_event_loop(const std::vector<std::string>& args, int timeout_ms) {
  ChildResult result;
  int out[2];
  int err[2];
  // Close-on-exec keeps the original pipe ends out of the child; the copies made as descriptors 1
  // and 2 stay open there.
  if (::pipe2(out, O_CLOEXEC) != 0) return result;
  if (::pipe2(err, O_CLOEXEC) != 0) {
    ::close(out[0]);
    ::close(out[1]);
    return result;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_adddup2(&actions, err[1], 2);
  std::vector<char*> argv;
  for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  ::close(err[1]);
  if (spawned != 0) {
    ::close(out[0]);
    ::close(err[0]);
    return result;
  }
  ::fcntl(out[0], F_SETFL, O_NONBLOCK);
  ::fcntl(err[0], F_SETFL, O_NONBLOCK);

  QElapsedTimer timer;
  timer.start();
  int status = 0;
  bool ended = false;
  while (!ended) {
    // The child's requests to this process are answered from the event loop.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    drain(out[0], result.out);
    drain(err[0], result.err);
    ended = ::waitpid(pid, &status, WNOHANG) == pid;
    // On timeout the child is killed and then reaped with a blocking wait, so no zombie stays
    // behind. The result keeps the output read so far and the exit code -1.
    if (!ended && timer.elapsed() > timeout_ms) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      ::close(out[0]);
      ::close(err[0]);
      return result;
    }
    if (!ended) QTest::qWait(5);
  }
  // The child may have written more between the last read and its exit, so both pipes are emptied
  // once more.
  drain(out[0], result.out);
  drain(err[0], result.err);
  ::close(out[0]);
  ::close(err[0]);
  result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

}  // namespace korvane::platform::testing
