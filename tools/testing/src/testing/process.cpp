/*
 * Starts child processes with pipes in place of their standard streams and turns their end into a
 * status, with -1 for anything but a normal exit. run_process reads until the child is done,
 * either blocking or in short ticks when a callback or time limit is set. ChildProcess keeps the
 * pipes open for a line-by-line exchange and reaps the child later. run_forked instead runs a
 * function in a copy of the test process. Throughout, the parent must close its copy of a pipe's
 * write end, or it would never see the end of the output.
 */
#include "testing/process.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

extern char** environ;

namespace korvane::testing {
namespace {

// Owns a file descriptor.
class Fd {
 public:
  Fd() = default;
  explicit Fd(int fd) : fd_(fd) {}
  Fd(Fd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  // The source is emptied before reset runs, so a self-move closes nothing and keeps the
  // descriptor.
  Fd& operator=(Fd&& other) noexcept {
    reset(std::exchange(other.fd_, -1));
    return *this;
  }
  ~Fd() { reset(); }
  int get() const { return fd_; }
  // Hands the descriptor to the caller, who must then close it.
  int release() { return std::exchange(fd_, -1); }
  void reset(int fd = -1) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }

 private:
  int fd_ = -1;
};

struct Pipe {
  Fd read;
  Fd write;
};

std::optional<Pipe> make_pipe() {
  int fds[2];
  // Close-on-exec keeps these ends out of other children; a stray write end there would hold the
  // pipe open. The copies made by dup2 in spawn do not carry the flag.
  if (::pipe2(fds, O_CLOEXEC) != 0) return std::nullopt;
  return Pipe{Fd(fds[0]), Fd(fds[1])};
}

// The result points into `texts`, which must outlive it unchanged. The closing null is the end
// mark that exec expects.
std::vector<char*> pointers(std::vector<std::string>& texts) {
  std::vector<char*> out;
  for (auto& text : texts) out.push_back(text.data());
  out.push_back(nullptr);
  return out;
}

// Without a "=", find gives npos and the whole entry is the name.
std::string_view variable_name(std::string_view entry) { return entry.substr(0, entry.find('=')); }

// The test's environment with `extra` added over it.
std::vector<std::string> environment_with(const std::vector<std::string>& extra) {
  std::vector<std::string> out;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    bool replaced = false;
    // Compares names only: an inherited "LANG=C" is dropped when `extra` holds "LANG=de_DE.UTF-8",
    // which is appended below.
    for (const auto& item : extra) replaced |= variable_name(item) == variable_name(*entry);
    if (!replaced) out.emplace_back(*entry);
  }
  out.insert(out.end(), extra.begin(), extra.end());
  return out;
}

struct Spawned {
  pid_t pid = -1;
  std::string failure;
};

// The child's stdin, stdout and stderr become the given descriptors (-1: the test's own, or
// /dev/null for a discarded stderr).
Spawned spawn(std::vector<std::string> argv, const ProcessOptions& options, int in, int out, int err) {
  if (argv.empty()) return {-1, "no program given"};
  auto env = environment_with(options.environment);
  auto argv_pointers = pointers(argv);
  auto env_pointers = pointers(env);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (in >= 0) posix_spawn_file_actions_adddup2(&actions, in, STDIN_FILENO);
  if (out >= 0) posix_spawn_file_actions_adddup2(&actions, out, STDOUT_FILENO);
  if (err >= 0) {
    posix_spawn_file_actions_adddup2(&actions, err, STDERR_FILENO);
  } else if (options.standard_error == StandardError::merge && out >= 0) {
    // Runs after stdout has been redirected and uses the same pipe, so both streams arrive in the
    // order written.
    posix_spawn_file_actions_adddup2(&actions, out, STDERR_FILENO);
  } else if (options.standard_error == StandardError::discard) {
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  }
  Spawned spawned;
  // posix_spawnp returns the error number rather than setting errno, so the message is made from
  // rc.
  const int rc = ::posix_spawnp(&spawned.pid, argv_pointers[0], &actions, nullptr, argv_pointers.data(),
                                env_pointers.data());
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    // The pid is unspecified after a failed spawn; callers test for a negative one.
    spawned.pid = -1;
    spawned.failure = "cannot start " + argv[0] + ": " + std::strerror(rc);
  }
  return spawned;
}

int wait_for_exit(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    // A signal handled by the test may interrupt the wait, which is then simply repeated.
    if (errno != EINTR) return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Reads what is ready on the pipes, waiting up to `wait_ms` (-1: until something is); false when
// nothing was. A pipe at its end is closed.
bool read_ready(Fd& output, Fd& errors, ProcessRun& run, int wait_ms) {
  // A closed Fd holds -1, which poll skips, so a pipe that has ended no longer wakes the loop.
  pollfd fds[2] = {{output.get(), POLLIN, 0}, {errors.get(), POLLIN, 0}};
  const int ready = ::poll(fds, 2, wait_ms);
  // Closing both pipes lets the loops that wait for their end finish after a real poll error.
  if (ready < 0 && errno != EINTR) {
    output.reset();
    errors.reset();
  }
  if (ready <= 0) return false;
  char buffer[4096];
  for (int i = 0; i < 2; ++i) {
    // Any event counts, not just POLLIN: a hang-up may come alone, and the read below then returns
    // 0 and closes the pipe.
    if (fds[i].fd < 0 || fds[i].revents == 0) continue;
    const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      (i == 0 ? output : errors).reset();
      continue;
    }
    (i == 0 ? run.output : run.errors).append(buffer, static_cast<std::size_t>(n));
  }
  return true;
}

// Reads both pipes at once, so a child that fills one cannot block on it, until they end; then
// waits for the child.
int collect(pid_t pid, Fd& output, Fd& errors, ProcessRun& run) {
  while (output.get() >= 0 || errors.get() >= 0) read_ready(output, errors, run, -1);
  return wait_for_exit(pid);
}

// As collect, turning options.while_waiting every 10 ms and killing a child that outlives
// options.time_limit. Once the child has ended, only what its pipes already hold is read: a
// process it left behind may keep them open.
int collect_with_ticks(pid_t pid, Fd& output, Fd& errors, ProcessRun& run, const ProcessOptions& options) {
  using Clock = std::chrono::steady_clock;
  // Without a limit the deadline is never reached, so time_limit is dereferenced only when it is
  // set.
  const auto deadline = options.time_limit ? Clock::now() + *options.time_limit : Clock::time_point::max();
  for (;;) {
    // Also sets the pace: with both pipes closed, poll still sleeps its 10 ms.
    read_ready(output, errors, run, 10);
    int status = 0;
    const pid_t ended = ::waitpid(pid, &status, WNOHANG);
    if (ended == pid || (ended < 0 && errno != EINTR)) {
      // The child may have written between the last read and its exit. A wait of 0 takes what is
      // left and stops at the first empty poll.
      while ((output.get() >= 0 || errors.get() >= 0) && read_ready(output, errors, run, 0)) {
      }
      return ended == pid && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    if (options.while_waiting) options.while_waiting();
    if (Clock::now() >= deadline) {
      ::kill(pid, SIGKILL);
      // SIGKILL cannot be ignored, so this wait ends, and it reaps the child.
      wait_for_exit(pid);
      run.failure = "did not end within " + std::to_string(options.time_limit->count()) + " ms";
      return -1;
    }
  }
}

}  // namespace

ProcessRun run_process(std::vector<std::string> argv, const ProcessOptions& options) {
  ProcessRun run;
  const bool capture_errors = options.standard_error == StandardError::capture;
  auto output = make_pipe();
  std::optional<Pipe> errors;
  if (capture_errors) errors = make_pipe();
  if (!output || (capture_errors && !errors)) {
    run.failure = std::string("pipe failed: ") + std::strerror(errno);
    return run;
  }
  const auto spawned = spawn(std::move(argv), options, -1, output->write.get(), errors ? errors->write.get() : -1);
  // Needed before reading: while the parent holds a write end, read would never report the end of
  // the pipe.
  output->write.reset();
  if (errors) errors->write.reset();
  if (spawned.pid < 0) {
    run.failure = spawned.failure;
    return run;
  }
  // Stands in for the error pipe when stderr is not captured; at -1 it counts as already ended.
  Fd no_errors;
  Fd& error_pipe = errors ? errors->read : no_errors;
  // The blocking variant serves only when there is neither a callback nor a limit, since it cannot
  // wake up for them.
  run.status = options.while_waiting || options.time_limit
                   ? collect_with_ticks(spawned.pid, output->read, error_pipe, run, options)
                   : collect(spawned.pid, output->read, error_pipe, run);
  return run;
}

ProcessRun run_python(const std::string& script, std::vector<std::string> args, const ProcessOptions& options) {
  std::vector<std::string> argv = {kSystemPython, "-c", script};
  // The arguments follow the script, so Python sees the first one as sys.argv[1].
  argv.insert(argv.end(), std::make_move_iterator(args.begin()), std::make_move_iterator(args.end()));
  return run_process(std::move(argv), options);
}

ChildProcess ChildProcess::start(std::vector<std::string> argv, const ProcessOptions& options) {
  ChildProcess child;
  auto input = make_pipe();
  auto output = make_pipe();
  if (!input || !output) {
    child.failure_ = std::string("pipe failed: ") + std::strerror(errno);
    return child;
  }
  const auto spawned = spawn(std::move(argv), options, input->read.get(), output->write.get(), -1);
  if (spawned.pid < 0) {
    child.failure_ = spawned.failure;
    return child;
  }
  child.pid_ = spawned.pid;
  // The two ends used here are taken out of their owners; the child's ends close when the local
  // pipes go out of scope, which lets read_line notice when the child closes its output.
  child.input_ = input->write.release();
  child.output_ = output->read.release();
  return child;
}

// The source is left with -1 everywhere, so its destructor neither stops the child nor closes the
// descriptors.
ChildProcess::ChildProcess(ChildProcess&& other) noexcept
    : pid_(std::exchange(other.pid_, -1)),
      input_(std::exchange(other.input_, -1)),
      output_(std::exchange(other.output_, -1)),
      pending_(std::move(other.pending_)),
      failure_(std::move(other.failure_)) {}

ChildProcess::~ChildProcess() { stop(); }

// Bytes beyond the line stay in pending_ for the next call: after reading "a\nb" it returns "a"
// and keeps "b". A partial line also survives a timeout.
std::optional<std::string> ChildProcess::read_line(std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (pending_.find('\n') == std::string::npos) {
    if (output_ < 0) return std::nullopt;
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return std::nullopt;
    pollfd ready{output_, POLLIN, 0};
    const int polled = ::poll(&ready, 1, static_cast<int>(left.count()));
    if (polled < 0 && errno != EINTR) return std::nullopt;
    // Timeout and interruption both go back to the loop's head, where the remaining time is worked
    // out anew.
    if (polled <= 0) continue;
    char buffer[256];
    const ssize_t n = ::read(output_, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return std::nullopt;
    pending_.append(buffer, static_cast<std::size_t>(n));
  }
  const auto end = pending_.find('\n');
  std::string line = pending_.substr(0, end);
  pending_.erase(0, end + 1);
  return line;
}

bool ChildProcess::write_line(std::string_view line) {
  if (input_ < 0) return false;
  std::string text(line);
  text += '\n';
  std::size_t written = 0;
  // A pipe may take only part of the text, so writing resumes after the bytes already accepted.
  while (written < text.size()) {
    const ssize_t n = ::write(input_, text.data() + written, text.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    written += static_cast<std::size_t>(n);
  }
  return true;
}

std::optional<int> ChildProcess::wait_exit(std::chrono::milliseconds limit) {
  if (pid_ <= 0) return std::nullopt;
  const auto deadline = std::chrono::steady_clock::now() + limit;
  int status = 0;
  pid_t done = 0;
  // The child is checked at least once, even with a limit of zero.
  while ((done = ::waitpid(pid_, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline) {
    ::poll(nullptr, 0, 20);
  }
  if (done != pid_) return std::nullopt;
  // Once reaped, the pid may be reused by the system; clearing it keeps stop() from signalling
  // another process.
  pid_ = -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void ChildProcess::stop() {
  // Closing the input first gives the child an end of file as well as the signal. The output is
  // closed last, so the child can still write while it shuts down.
  if (input_ >= 0) ::close(std::exchange(input_, -1));
  if (pid_ > 0) {
    ::kill(pid_, SIGTERM);
    // A peer that ignores SIGTERM gets SIGKILL after a while.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    int status = 0;
    pid_t done = 0;
    while ((done = ::waitpid(pid_, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline) {
      ::poll(nullptr, 0, 20);
    }
    // Zero means still running after the 5 s; a failed waitpid gives -1 and needs no kill.
    if (done == 0) {
      ::kill(pid_, SIGKILL);
      wait_for_exit(pid_);
    }
    pid_ = -1;
  }
  if (output_ >= 0) ::close(std::exchange(output_, -1));
}

ForkedRun run_forked(const std::function<std::string()>& work) {
  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) return {"pipe failed: " + std::string(std::strerror(errno)), false};
  const pid_t child = ::fork();
  if (child < 0) {
    ::close(report[0]);
    ::close(report[1]);
    return {"fork failed: " + std::string(std::strerror(errno)), false};
  }
  if (child == 0) {
    ::close(report[0]);
    // Runs in the child only. It leaves through _exit, which skips the exit handlers and stdio
    // buffers copied from the test process.
    const std::string text = work();
    (void)!::write(report[1], text.data(), text.size());
    ::_exit(0);
  }
  ::close(report[1]);
  ForkedRun run;
  char buffer[512];
  // Reads to the end before waiting, so a report larger than the pipe's buffer cannot block the
  // child.
  for (ssize_t n; (n = ::read(report[0], buffer, sizeof buffer)) > 0;) run.report.append(buffer, static_cast<std::size_t>(n));
  ::close(report[0]);
  int status = 0;
  run.exited = ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return run;
}

}  // namespace korvane::testing
