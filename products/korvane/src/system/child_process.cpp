#include "system/child_process.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <utility>

extern char** environ;

namespace korvane::system {
namespace {

ExitStatus decode(int status) {
  if (WIFSIGNALED(status)) return ExitStatus{-1, WTERMSIG(status)};
  return ExitStatus{WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0};
}

// The program file execvp would run: argv[0] itself when it names a path, else the first
// executable candidate along PATH. Found here, before the fork, because the child may only
// make system calls until it runs the program.
Result<std::string> resolve_program(const std::string& name) {
  if (name.empty()) return fail(std::strerror(ENOENT));
  if (name.find('/') != std::string::npos) return name;
  const char* path = std::getenv("PATH");
  const std::string_view search = path != nullptr && *path != '\0' ? path : "/usr/local/bin:/usr/bin:/bin";
  int error = ENOENT;
  std::size_t begin = 0;
  while (begin <= search.size()) {
    const std::size_t end = std::min(search.find(':', begin), search.size());
    const std::string_view folder = search.substr(begin, end - begin);
    const std::string candidate = (folder.empty() ? std::string(".") : std::string(folder)) + "/" + name;
    struct stat info {};
    if (::stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
      if (::access(candidate.c_str(), X_OK) == 0) return candidate;
      error = EACCES;
    }
    begin = end + 1;
  }
  return fail(std::strerror(error));
}

// One standard stream of the child: a pipe whose other end the parent keeps, or the null device.
struct PlannedStream {
  Stream choice = Stream::Null;
  common::UniqueFd child_end;
  common::UniqueFd parent_end;
};

Result<PlannedStream> plan_stream(int target, Stream choice) {
  PlannedStream planned;
  planned.choice = choice;
  if (choice == Stream::Null) return planned;
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) return fail(std::strerror(errno));
  common::UniqueFd read_end(ends[0]);
  common::UniqueFd write_end(ends[1]);
  const bool child_reads = target == STDIN_FILENO;
  planned.child_end = child_reads ? std::move(read_end) : std::move(write_end);
  planned.parent_end = child_reads ? std::move(write_end) : std::move(read_end);
  return planned;
}

int death_signal(OnParentDeath on_parent_death) {
  switch (on_parent_death) {
    case OnParentDeath::Interrupt: return SIGINT;
    case OnParentDeath::Kill: return SIGKILL;
    case OnParentDeath::Nothing: return 0;
  }
  return 0;
}

// In a forked child: the reason the program did not start, for the parent, and the end.
[[noreturn]] void give_up(int report, int error) {
  (void)!::write(report, &error, sizeof error);
  ::_exit(127);
}

// In a forked child: asks for `signal_on_death` when the parent thread ends, and gives the
// child default signal handling but for SIGPIPE, which a child that is to finish its work after
// the program's death keeps ignored: its status lines to a pipe nobody reads any more must not
// kill it before it is done.
void prepare_signals(int report, int signal_on_death, pid_t parent) {
  if (signal_on_death != 0) {
    if (::prctl(PR_SET_PDEATHSIG, signal_on_death) != 0) give_up(report, errno);
    // The parent may have ended before the request took hold.
    if (::getppid() != parent) ::_exit(127);
  }
  struct sigaction pipe_action {};
  pipe_action.sa_handler = signal_on_death == SIGINT ? SIG_IGN : SIG_DFL;
  sigemptyset(&pipe_action.sa_mask);
  ::sigaction(SIGPIPE, &pipe_action, nullptr);
  sigset_t empty;
  sigemptyset(&empty);
  ::sigprocmask(SIG_SETMASK, &empty, nullptr);
}

// In a forked child: the planned streams as its standard input, output and error.
void attach_streams(const PlannedStream* streams, int report) {
  for (int target = STDIN_FILENO; target <= STDERR_FILENO; ++target) {
    int source = streams[target].child_end.get();
    if (streams[target].choice == Stream::Null) {
      source = ::open("/dev/null", target == STDIN_FILENO ? O_RDONLY : O_WRONLY);
      if (source < 0) give_up(report, errno);
    }
    // The copy has no close-on-exec flag; the pipes' own ends close when the program starts.
    if (::dup2(source, target) < 0) give_up(report, errno);
    if (streams[target].choice == Stream::Null) ::close(source);
  }
}

// In the forked child: system calls only, then the program. A failure reaches the parent as
// the errno value written to `report`, and the child ends.
[[noreturn]] void become_program(const char* program, char* const argv[], const PlannedStream* streams, int report,
                                 int signal_on_death, pid_t parent) {
  prepare_signals(report, signal_on_death, parent);
  attach_streams(streams, report);
  ::execve(program, argv, environ);
  give_up(report, errno);
}

// The descriptors a keeper hands its program: the report pipe, and where it tells the parent
// the program's process id.
constexpr int kKeeperReport = 3;
constexpr int kKeeperAnnounce = 4;

// In the forked keeper: one thread that parents a program which is to finish its work after
// the program's death. The kernel sends a parent-death signal again each time the child's
// parent thread ends and the child passes to another thread of the process, so a child of the
// multi-threaded program would be told of its death once per thread (and FFmpeg gives up its
// file after the fourth signal); under the keeper it is told once. The keeper dies with the
// program (SIGKILL) and otherwise ends as its program ends, with the same status.
[[noreturn]] void keep_program(const char* program, char* const argv[], const PlannedStream* streams, int report,
                               int announce, pid_t parent) {
  // The program's own handlers (the window's termination signals) must never run here.
  struct sigaction default_action {};
  default_action.sa_handler = SIG_DFL;
  sigemptyset(&default_action.sa_mask);
  for (int signal_number = 1; signal_number < NSIG; ++signal_number) ::sigaction(signal_number, &default_action, nullptr);
  prepare_signals(report, SIGKILL, parent);
  attach_streams(streams, report);
  // Nothing else of the program stays open here (its sockets would outlive their close).
  if (::dup2(report, kKeeperReport) < 0 || ::dup2(announce, kKeeperAnnounce) < 0) give_up(report, errno);
  ::fcntl(kKeeperReport, F_SETFD, FD_CLOEXEC);
  ::fcntl(kKeeperAnnounce, F_SETFD, FD_CLOEXEC);
  if (::close_range(kKeeperAnnounce + 1, ~0U, 0) != 0) {
    for (int fd = kKeeperAnnounce + 1; fd < 65536; ++fd) ::close(fd);
  }
  const pid_t keeper = ::getpid();
  const pid_t worker = ::fork();
  if (worker < 0) give_up(kKeeperReport, errno);
  if (worker == 0) {
    prepare_signals(kKeeperReport, SIGINT, keeper);
    ::execve(program, argv, environ);
    give_up(kKeeperReport, errno);
  }
  (void)!::write(kKeeperAnnounce, &worker, sizeof worker);
  for (int fd = STDIN_FILENO; fd <= kKeeperAnnounce; ++fd) ::close(fd);
  int status = 0;
  while (::waitpid(worker, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFSIGNALED(status)) ::kill(keeper, WTERMSIG(status));
  ::_exit(WIFEXITED(status) ? WEXITSTATUS(status) : 127);
}

// Reads one whole value from `fd`, retrying interrupted reads; false at the end of the stream.
template <typename Value>
bool read_value(int fd, Value& value) {
  ssize_t got;
  do {
    got = ::read(fd, &value, sizeof value);
  } while (got < 0 && errno == EINTR);
  return got == static_cast<ssize_t>(sizeof value);
}

}  // namespace

Result<ChildProcess> ChildProcess::spawn(const std::vector<std::string>& argv, StreamChoice streams,
                                         OnParentDeath on_parent_death) {
  if (argv.empty()) return fail(std::strerror(EINVAL));
  auto program = resolve_program(argv[0]);
  if (!program.ok()) return program.error();
  PlannedStream planned[3];
  const Stream choices[3] = {streams.in, streams.out, streams.err};
  for (int target = STDIN_FILENO; target <= STDERR_FILENO; ++target) {
    auto stream = plan_stream(target, choices[target]);
    if (!stream.ok()) return stream.error();
    planned[target] = std::move(*stream);
  }
  int report_ends[2];
  if (::pipe2(report_ends, O_CLOEXEC) != 0) return fail(std::strerror(errno));
  common::UniqueFd report_read(report_ends[0]);
  common::UniqueFd report_write(report_ends[1]);

  std::vector<char*> raw;
  raw.reserve(argv.size() + 1);
  for (const auto& arg : argv) raw.push_back(const_cast<char*>(arg.c_str()));
  raw.push_back(nullptr);
  const pid_t parent = ::getpid();
  // A child that is to finish its work after the program's death runs under a keeper, which
  // tells the parent the child's own process id on a pipe of its own.
  const bool kept = on_parent_death == OnParentDeath::Interrupt;
  common::UniqueFd announce_read;
  common::UniqueFd announce_write;
  if (kept) {
    int announce_ends[2];
    if (::pipe2(announce_ends, O_CLOEXEC) != 0) return fail(std::strerror(errno));
    announce_read = common::UniqueFd(announce_ends[0]);
    announce_write = common::UniqueFd(announce_ends[1]);
  }
  const pid_t pid = ::fork();
  if (pid < 0) return fail(std::strerror(errno));
  if (pid == 0) {
    if (kept) keep_program(program->c_str(), raw.data(), planned, report_write.get(), announce_write.get(), parent);
    become_program(program->c_str(), raw.data(), planned, report_write.get(), death_signal(on_parent_death), parent);
  }

  // The report pipe closes at exec, or carries the reason the program did not start.
  report_write.reset();
  announce_write.reset();
  ChildProcess child;
  child.pid_ = pid;
  pid_t worker = -1;
  if (kept && read_value(announce_read.get(), worker)) child.worker_pid_ = worker;
  int child_error = 0;
  if (read_value(report_read.get(), child_error)) {
    child.wait();
    return fail(std::strerror(child_error));
  }
  child.stdin_ = std::move(planned[STDIN_FILENO].parent_end);
  child.stdout_ = std::move(planned[STDOUT_FILENO].parent_end);
  child.stderr_ = std::move(planned[STDERR_FILENO].parent_end);
  return child;
}

ChildProcess::ChildProcess(ChildProcess&& other) noexcept
    : pid_(std::exchange(other.pid_, -1)),
      worker_pid_(std::exchange(other.worker_pid_, -1)),
      status_(std::move(other.status_)),
      stdin_(std::move(other.stdin_)),
      stdout_(std::move(other.stdout_)),
      stderr_(std::move(other.stderr_)) {}

ChildProcess::~ChildProcess() {
  if (pid_ > 0 && !status_) {
    kill();
    wait();
  }
}

std::optional<ExitStatus> ChildProcess::try_wait() {
  if (status_ || pid_ <= 0) return status_;
  int status = 0;
  pid_t done;
  do {
    done = ::waitpid(pid_, &status, WNOHANG);
  } while (done < 0 && errno == EINTR);
  if (done == pid_) status_ = decode(status);
  return status_;
}

ExitStatus ChildProcess::wait() {
  if (status_ || pid_ <= 0) return status_.value_or(ExitStatus{});
  int status = 0;
  pid_t done;
  do {
    done = ::waitpid(pid_, &status, 0);
  } while (done < 0 && errno == EINTR);
  status_ = done == pid_ ? decode(status) : ExitStatus{};
  return *status_;
}

void ChildProcess::kill() {
  if (pid_ <= 0 || status_) return;
  // A keeper's death would only interrupt its program: the program is killed, and its keeper
  // reaps it and ends the same way.
  (void)::kill(worker_pid_ > 0 ? worker_pid_ : pid_, SIGKILL);
}

bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

std::string read_tail(int fd, std::size_t keep_bytes, const std::function<void(std::string_view)>& on_read) {
  std::string kept;
  char chunk[4096];
  while (true) {
    const ssize_t got = ::read(fd, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    if (on_read) on_read(std::string_view(chunk, static_cast<std::size_t>(got)));
    kept.append(chunk, static_cast<std::size_t>(got));
    if (kept.size() > 2 * keep_bytes) kept.erase(0, kept.size() - keep_bytes);
  }
  if (kept.size() > keep_bytes) kept.erase(0, kept.size() - keep_bytes);
  return kept;
}

std::size_t read_exact(int fd, std::span<std::uint8_t> buffer, const std::atomic<bool>& stop, int poll_ms) {
  std::size_t filled = 0;
  while (filled < buffer.size() && !stop.load(std::memory_order_relaxed)) {
    pollfd ready{fd, POLLIN, 0};
    const int polled = ::poll(&ready, 1, poll_ms);
    if (polled < 0 && errno != EINTR) break;
    if (polled <= 0) continue;
    const ssize_t got = ::read(fd, buffer.data() + filled, buffer.size() - filled);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    filled += static_cast<std::size_t>(got);
  }
  return filled;
}

}  // namespace korvane::system
