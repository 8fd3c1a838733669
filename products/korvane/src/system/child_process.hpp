#pragma once
// Child processes started by name through PATH with an argument vector (never through a
// shell), each standard stream either the null device or a pipe. Pipes are close-on-exec,
// so no other child inherits them; the child starts with default signal handling (SIGPIPE
// included, which the program itself ignores, but for the case below) and an empty signal mask. A child may be told
// to end with a signal when the thread that started it ends, so that none outlives a program
// that was killed or crashed.
#include <sys/types.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.hpp"
#include "common/unique_fd.hpp"

namespace korvane::system {

enum class Stream { Null, Pipe };

struct StreamChoice {
  Stream in = Stream::Null;
  Stream out = Stream::Null;
  Stream err = Stream::Null;
};

// What the child gets when the thread that started it ends (the kernel's parent-death
// signal): nothing, SIGINT once (FFmpeg then finishes its output file; such a child runs under
// a small keeper process and keeps SIGPIPE ignored, so that neither the dying program's other
// threads nor its closed pipes can end it first) or SIGKILL. Only a thread that outlives its
// child may start one with a signal.
enum class OnParentDeath { Nothing, Interrupt, Kill };

// How a child ended: its exit code, or the signal that ended it.
struct ExitStatus {
  int code = -1;
  int signal = 0;
  bool success() const { return signal == 0 && code == 0; }
};

class ChildProcess {
 public:
  // argv[0] is the program name looked up in PATH. The error is the system's text of why
  // the program could not be started ("No such file or directory").
  static Result<ChildProcess> spawn(const std::vector<std::string>& argv, StreamChoice streams,
                                    OnParentDeath on_parent_death = OnParentDeath::Nothing);

  ChildProcess(ChildProcess&& other) noexcept;
  ChildProcess& operator=(ChildProcess&&) = delete;
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  // A child still running is killed and reaped: none outlives its owner as a zombie.
  ~ChildProcess();

  pid_t pid() const { return pid_; }

  // The parent's ends of the piped streams (invalid for null ones); take them to own them.
  common::UniqueFd& stdin_pipe() { return stdin_; }
  common::UniqueFd& stdout_pipe() { return stdout_; }
  common::UniqueFd& stderr_pipe() { return stderr_; }

  // The exit status once the child has ended, without waiting.
  std::optional<ExitStatus> try_wait();
  // Waits for the end.
  ExitStatus wait();
  // SIGKILL; errors (the child already reaped or gone) are ignored.
  void kill();

 private:
  ChildProcess() = default;

  pid_t pid_ = -1;
  // The program itself when it runs under a keeper (OnParentDeath::Interrupt), whose id is pid_.
  pid_t worker_pid_ = -1;
  std::optional<ExitStatus> status_;
  common::UniqueFd stdin_;
  common::UniqueFd stdout_;
  common::UniqueFd stderr_;
};

// Writes all of `bytes`, retrying interrupted writes; any other error, or a write that takes
// nothing, ends the attempt. True when everything was written.
bool write_all(int fd, std::string_view bytes);

// Reads until end of stream or a read error, keeping the last `keep_bytes` bytes read;
// `on_read`, when given, sees every piece as it is read.
std::string read_tail(int fd, std::size_t keep_bytes, const std::function<void(std::string_view)>& on_read = {});

// Reads exactly `buffer.size()` bytes unless the stream ends or fails first, or `stop` is
// set (looked at every `poll_ms` while no data comes); returns how many bytes were read.
std::size_t read_exact(int fd, std::span<std::uint8_t> buffer, const std::atomic<bool>& stop, int poll_ms);

}  // namespace korvane::system
