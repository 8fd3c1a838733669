/*
 * Talks to the Python child over two pipes, one for its stdin and one for its stdout, in lines of
 * text. The constructor waits for the child to announce its port; after that, sessions() sends a
 * question and reads one line back. Calls must not overlap, as replies carry nothing that ties
 * them to a question.
 */
#pragma once
// Starts tests/live/probe_peers.py (a GStreamer camera, or a UDP black-hole proxy) for a
// live test and stops it when the handle goes out of scope.
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace korvane::testing {

class ProbePeer {
 public:
  // Waits up to 20 s for the port line: "PORT 8554" sets port_ to 8554. On failure port_ stays 0.
  explicit ProbePeer(std::vector<std::string> args) {
    int to_child[2], from_child[2];
    if (::pipe(to_child) != 0 || ::pipe(from_child) != 0) return;
    std::vector<std::string> argv = {"/usr/bin/python3", std::string(KORVANE_TEST_DIR) + "/tests/live/probe_peers.py"};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> raw;
    for (auto& arg : argv) raw.push_back(arg.data());
    raw.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, to_child[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, from_child[1], STDOUT_FILENO);
    // The child drops its copies of the parent's pipe ends; holding the write end of its own stdin
    // would keep it from ever seeing end of file there.
    posix_spawn_file_actions_addclose(&actions, to_child[1]);
    posix_spawn_file_actions_addclose(&actions, from_child[0]);
    if (posix_spawn(&pid_, raw[0], &actions, nullptr, raw.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(to_child[0]);
    ::close(from_child[1]);
    in_ = to_child[1];
    out_ = from_child[0];
    if (auto line = read_line(std::chrono::seconds(20)); line && line->rfind("PORT ", 0) == 0) {
      port_ = static_cast<std::uint16_t>(std::stoi(line->substr(5)));
    }
  }

  // Signals only a child that was really spawned, then reaps it so no zombie remains.
  ~ProbePeer() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      int status = 0;
      ::waitpid(pid_, &status, 0);
    }
    if (in_ >= 0) ::close(in_);
    if (out_ >= 0) ::close(out_);
  }

  // A copy would signal the same process and close the same descriptors twice.
  ProbePeer(const ProbePeer&) = delete;
  ProbePeer& operator=(const ProbePeer&) = delete;

  std::uint16_t port() const { return port_; }
  std::string url(const std::string& path) const { return "rtsp://127.0.0.1:" + std::to_string(port_) + path; }

  // The number of RTSP sessions the camera still holds.
  std::optional<int> sessions() {
    const std::string ask = "sessions\n";
    if (::write(in_, ask.data(), ask.size()) != static_cast<ssize_t>(ask.size())) return std::nullopt;
    auto line = read_line(std::chrono::seconds(5));
    // "SESSIONS 2" gives 2; a timeout or another reply gives nullopt, which is distinct from 0
    // sessions.
    if (!line || line->rfind("SESSIONS ", 0) != 0) return std::nullopt;
    return std::stoi(line->substr(9));
  }

 private:
  // Reads one byte at a time so nothing after the newline is consumed and the next call starts on
  // a fresh line. End of file gives nullopt at once; the 50 ms polls let the time limit be
  // rechecked.
  std::optional<std::string> read_line(std::chrono::milliseconds limit) {
    const auto give_up = std::chrono::steady_clock::now() + limit;
    std::string line;
    while (std::chrono::steady_clock::now() < give_up) {
      pollfd p{out_, POLLIN, 0};
      if (::poll(&p, 1, 50) <= 0) continue;
      char c = 0;
      if (::read(out_, &c, 1) != 1) return std::nullopt;
      if (c == '\n') return line;
      line += c;
    }
    return std::nullopt;
  }

  pid_t pid_ = -1;
  int in_ = -1;
  int out_ = -1;
  std::uint16_t port_ = 0;
};

}  // namespace korvane::testing
