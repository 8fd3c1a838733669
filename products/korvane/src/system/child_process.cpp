#include "system/child_process.hpp"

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

namespace korvane::system {
namespace {

ExitStatus decode(int status) {
  if (WIFSIGNALED(status)) return ExitStatus{-1, WTERMSIG(status)};
  return ExitStatus{WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0};
}

// File actions and attributes that are released whatever happens.
struct SpawnSetup {
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  SpawnSetup() {
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigset_t empty;
    sigemptyset(&empty);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setsigmask(&attributes, &empty);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  }
  ~SpawnSetup() {
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
  }
};

// Sets up one standard stream of the child; a piped one yields the parent's end.
Result<UniqueFd> plan_stream(SpawnSetup& setup, int target, Stream choice, UniqueFd& child_end) {
  const bool child_reads = target == STDIN_FILENO;
  if (choice == Stream::Null) {
    posix_spawn_file_actions_addopen(&setup.actions, target, "/dev/null", child_reads ? O_RDONLY : O_WRONLY, 0);
    return UniqueFd();
  }
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) return fail(std::strerror(errno));
  UniqueFd read_end(ends[0]);
  UniqueFd write_end(ends[1]);
  child_end = child_reads ? std::move(read_end) : std::move(write_end);
  posix_spawn_file_actions_adddup2(&setup.actions, child_end.get(), target);
  return child_reads ? std::move(write_end) : std::move(read_end);
}

}  // namespace

Result<ChildProcess> ChildProcess::spawn(const std::vector<std::string>& argv, StreamChoice streams) {
  if (argv.empty()) return fail(std::strerror(EINVAL));
  SpawnSetup setup;
  UniqueFd child_in, child_out, child_err;
  auto in = plan_stream(setup, STDIN_FILENO, streams.in, child_in);
  if (!in.ok()) return in.error();
  auto out = plan_stream(setup, STDOUT_FILENO, streams.out, child_out);
  if (!out.ok()) return out.error();
  auto err = plan_stream(setup, STDERR_FILENO, streams.err, child_err);
  if (!err.ok()) return err.error();

  std::vector<char*> raw;
  raw.reserve(argv.size() + 1);
  for (const auto& arg : argv) raw.push_back(const_cast<char*>(arg.c_str()));
  raw.push_back(nullptr);
  pid_t pid = -1;
  const int error = ::posix_spawnp(&pid, raw[0], &setup.actions, &setup.attributes, raw.data(), environ);
  if (error != 0) return fail(std::strerror(error));

  ChildProcess child;
  child.pid_ = pid;
  child.stdin_ = std::move(*in);
  child.stdout_ = std::move(*out);
  child.stderr_ = std::move(*err);
  return child;
}

ChildProcess::ChildProcess(ChildProcess&& other) noexcept
    : pid_(std::exchange(other.pid_, -1)),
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
  if (pid_ > 0 && !status_) (void)::kill(pid_, SIGKILL);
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

std::string read_tail(int fd, std::size_t keep_bytes) {
  std::string kept;
  char chunk[4096];
  while (true) {
    const ssize_t got = ::read(fd, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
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
