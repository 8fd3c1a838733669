/*
 * Runs a real RTSP server as a child process for the live tests. A test first asks
 * gst_rtsp_server_missing() whether it has to skip, then calls GstServer::start() and checks ok()
 * before it uses url(). Starting means spawning the script with its stdout on a pipe and waiting
 * there for the line that names the port. Failures do not throw; they leave the port at 0 and a
 * message in error(). The handle owns both the process and the read end of the pipe until it is
 * destroyed.
 */
#pragma once

// Starts tools/testing/gst_rtsp_server.py (GStreamer's RTSP server on 127.0.0.1) for a live
// test and stops it again when the handle goes out of scope.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

// POSIX leaves this declaration to the program; spawn() copies the inherited environment from it.
extern char** environ;

namespace korvane::testing {

// The interpreter that has the gi bindings; the python3 first on PATH may be another one.
inline constexpr const char* kSystemPython = "/usr/bin/python3";
// launch() sets this variable for the child, replacing an inherited one of the same name.
inline constexpr std::string_view kPasswordVariable = "KORVANE_TEST_RTSP_PASSWORD";

enum class GstAuth { none, basic, digest };

struct GstServerOptions {
  GstAuth auth = GstAuth::none;
  // Passed on only when auth is not none.
  std::string user;
  std::string password;
  int lifetime_seconds = 120;
  // Limits the whole wait for the port line, not each single read.
  std::chrono::milliseconds start_timeout{15000};
};

namespace detail {

inline const char* auth_name(GstAuth auth) {
  switch (auth) {
    case GstAuth::basic:
      return "basic";
    case GstAuth::digest:
      return "digest";
    case GstAuth::none:
      break;
  }
  return "none";
}

// Runs argv without a shell, with our environment plus `extra_env` ("NAME=value" items);
// stdout_fd and stderr_fd, when given, replace the child's own.
inline std::optional<pid_t> spawn(const std::vector<std::string>& args,
                                  const std::vector<std::string>& extra_env, int stdout_fd,
                                  int stderr_fd, std::string& error) {
  // The arrays only borrow the characters of `args` and `extra_env`, which must stay alive and
  // unchanged until posix_spawnp() returns. `args` needs at least the program name.
  std::vector<char*> argv;
  for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  auto overridden = [&](std::string_view entry) {
    for (const auto& extra : extra_env) {
      // The '=' is part of the comparison, so "A=1" replaces "A=0" but leaves "AB=0" alone. Each
      // extra item must contain one: without it npos + 1 wraps to 0, and two empty prefixes would
      // match for every inherited entry.
      if (entry.substr(0, extra.find('=') + 1) == extra.substr(0, extra.find('=') + 1)) return true;
    }
    return false;
  };
  std::vector<char*> envp;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    if (!overridden(*entry)) envp.push_back(*entry);
  }
  for (const auto& entry : extra_env) envp.push_back(const_cast<char*>(entry.c_str()));
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // dup2 gives the child a descriptor without the close-on-exec flag, so the copy survives even
  // though the original was opened with O_CLOEXEC.
  if (stdout_fd >= 0) posix_spawn_file_actions_adddup2(&actions, stdout_fd, STDOUT_FILENO);
  if (stderr_fd >= 0) posix_spawn_file_actions_adddup2(&actions, stderr_fd, STDERR_FILENO);
  pid_t pid = -1;
  const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawnp() returns the error number itself, so the message is made from rc and not from
  // errno.
  if (rc != 0) {
    error = std::string("cannot start ") + args[0] + ": " + std::strerror(rc);
    return std::nullopt;
  }
  return pid;
}

// Blocks until the child ends and reaps it. Gives the exit code, or -1 when a signal ended the
// child or waiting failed; a signal that merely interrupts the wait starts it again.
inline int wait_exit_status(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace detail

// Why the GStreamer RTSP server cannot run here, or nothing when it can. Tests skip only for
// this reason; CI installs the packages, so there they always run.
inline std::optional<std::string> gst_rtsp_server_missing() {
  if (access(kSystemPython, X_OK) != 0) {
    return std::string(kSystemPython) +
           " is missing; install python3-gi and "
           "gir1.2-gst-rtsp-server-1.0 to run the live RTSP tests";
  }
  // If this fails, the -1 makes spawn() keep our own stdout and stderr, and the check still works,
  // only with visible output.
  const int devnull = open("/dev/null", O_WRONLY | O_CLOEXEC);
  std::string error;
  const auto pid = detail::spawn({kSystemPython, "-c",
                                  "import gi; gi.require_version('GstRtspServer', '1.0'); "
                                  "from gi.repository import GstRtspServer"},
                                 {}, devnull, devnull, error);
  if (devnull >= 0) close(devnull);
  if (!pid) return error;
  // Python exits with a non-zero code when the import or the version request raises.
  if (detail::wait_exit_status(*pid) != 0) {
    return std::string(kSystemPython) +
           " cannot import GstRtspServer from gi; install "
           "python3-gi and gir1.2-gst-rtsp-server-1.0 to run the live RTSP tests";
  }
  return std::nullopt;
}

// One running server. Move-only; the destructor stops it (SIGTERM, then SIGKILL) and reaps it.
class GstServer {
 public:
  // The result may be a failed start, so callers must check ok(). Even then a child may still be
  // running, for example after a timeout, and the destructor stops it.
  static GstServer start(const GstServerOptions& options) {
    GstServer server;
    server.launch(options);
    return server;
  }

  // The source is left with -1 for process and pipe, so its destructor does nothing and the server
  // is stopped only once.
  GstServer(GstServer&& other) noexcept
      : pid_(std::exchange(other.pid_, -1)),
        stdout_fd_(std::exchange(other.stdout_fd_, -1)),
        port_(std::exchange(other.port_, 0)),
        error_(std::move(other.error_)) {}
  GstServer& operator=(GstServer&&) = delete;
  GstServer(const GstServer&) = delete;
  GstServer& operator=(const GstServer&) = delete;

  ~GstServer() { stop(); }

  // port_ is set as the last step of a start, so a non-zero port means that all earlier steps
  // worked.
  bool ok() const { return port_ != 0; }
  const std::string& error() const { return error_; }
  std::uint16_t port() const { return port_; }

  // The path is appended as it is and must begin with '/'.
  std::string url(const std::string& path) const {
    return "rtsp://127.0.0.1:" + std::to_string(port_) + path;
  }

 private:
  GstServer() = default;

  void launch(const GstServerOptions& options) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
      error_ = std::string("pipe failed: ") + std::strerror(errno);
      return;
    }
    // Stored at once, so that stop() closes the read end even when the spawn below fails.
    stdout_fd_ = fds[0];
    std::vector<std::string> args{
        kSystemPython, std::string(KORVANE_SOURCE_DIR) + "/tools/testing/gst_rtsp_server.py",
        "--port",      "0",
        "--auth",      detail::auth_name(options.auth),
        "--lifetime",  std::to_string(options.lifetime_seconds)};
    if (options.auth != GstAuth::none) {
      args.insert(args.end(), {"--user", options.user});
    }
    // Through the environment, not argv: any user can read a command line.
    const std::vector<std::string> env{std::string(kPasswordVariable) + "=" + options.password};
    // The -1 leaves stderr alone, and the server's messages appear in the test output.
    const auto pid = detail::spawn(args, env, fds[1], -1, error_);
    // Our copy of the write end must go before reading starts. While it is open, read() would not
    // report end of file when the child dies, and the wait would run into the timeout.
    close(fds[1]);
    if (!pid) return;
    pid_ = *pid;
    read_port_line(options.start_timeout);
  }

  // The server prints "PORT <n>" once it accepts connections.
  void read_port_line(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::string line;
    while (line.find('\n') == std::string::npos) {
      // Computed anew on each pass, so interrupted calls and partial reads do not extend the total
      // wait.
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) {
        error_ = "the RTSP test server printed no PORT line within " +
                 std::to_string(timeout.count()) + " ms";
        return;
      }
      pollfd pfd{stdout_fd_, POLLIN, 0};
      const int ready = poll(&pfd, 1, static_cast<int>(left.count()));
      if (ready < 0 && errno == EINTR) continue;
      // After a poll timeout the next pass finds no time left and reports it.
      if (ready <= 0) continue;
      char chunk[128];
      const ssize_t n = read(stdout_fd_, chunk, sizeof chunk);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        error_ = "the RTSP test server exited before it printed its port";
        return;
      }
      // The line may arrive in pieces: "PO" and "RT 8554\n" are joined here before anything is
      // parsed.
      line.append(chunk, static_cast<std::size_t>(n));
    }
    line.resize(line.find('\n'));
    constexpr std::string_view prefix = "PORT ";
    // rfind() from position 0 can match only at the start, which makes this a prefix test.
    if (line.rfind(prefix, 0) != 0) {
      error_ = "unexpected first line from the RTSP test server: " + line;
      return;
    }
    const long port = std::strtol(line.c_str() + prefix.size(), nullptr, 10);
    // strtol() gives 0 when no digits follow, which is refused here too. Without the upper limit
    // 70000 would be cut to 4464 by the cast below.
    if (port <= 0 || port > 65535) {
      error_ = "unexpected port from the RTSP test server: " + line;
      return;
    }
    port_ = static_cast<std::uint16_t>(port);
  }

  // Can be called again without effect, because both members are reset. The test for a positive
  // pid matters: kill() with -1 would signal every process we may signal.
  void stop() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      if (!reaped_within(std::chrono::seconds(5))) {
        kill(pid_, SIGKILL);
        // SIGKILL cannot be ignored, so a blocking wait is fine here; it also keeps a zombie from
        // being left behind.
        detail::wait_exit_status(pid_);
      }
      pid_ = -1;
    }
    if (stdout_fd_ >= 0) {
      close(stdout_fd_);
      stdout_fd_ = -1;
    }
  }

  // Asks every 20 ms without blocking. True means the child has been reaped or can no longer be
  // waited for, so its pid must not be signalled afterwards; false means it was still running when
  // the limit passed.
  bool reaped_within(std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
      int status = 0;
      const pid_t done = waitpid(pid_, &status, WNOHANG);
      // waitpid() returns 0 while the child is running; an interrupted call is simply tried again.
      if (done == pid_ || (done < 0 && errno != EINTR)) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }

  pid_t pid_ = -1;
  int stdout_fd_ = -1;
  std::uint16_t port_ = 0;
  std::string error_;
};

}  // namespace korvane::testing
