/*
 * Runs the camera script as a child process and learns its port from the first line it prints. The
 * constructor blocks until that line arrives, the output ends or 30 seconds pass, and failure
 * shows as port 0, so check ok() before using url(). stop() may be called early; the destructor's
 * call then does nothing.
 */
#pragma once
// The project's GStreamer RTSP camera (tools/testing/gst_rtsp_server.py) on 127.0.0.1, started
// through the program's own child-process helper and stopped when the object goes.
#include <poll.h>
#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>

#include "platform/child_process.hpp"

namespace korvane::app::testing {

class GstCamera {
 public:
  // `port` 0 picks a free one. The password travels in the environment, not the command line.
  GstCamera(const std::string& user, const std::string& password, std::uint16_t port = 0) {
    std::vector<std::string> argv = {"/usr/bin/python3", std::string(KORVANE_SOURCE_DIR) + "/tools/testing/gst_rtsp_server.py",
                                     "--port", std::to_string(port), "--lifetime", "300"};
    // Without a user the camera is started with no authentication arguments.
    if (!user.empty()) argv.insert(argv.end(), {"--auth", "digest", "--user", user});
    ::setenv("KORVANE_TEST_RTSP_PASSWORD", password.c_str(), 1);
    // The password variable is set for the whole process, but only around this call.
    auto child = platform::ChildProcess::spawn(argv, {platform::Stream::Pipe, platform::Stream::Pipe,
                                                      platform::Stream::Null});
    ::unsetenv("KORVANE_TEST_RTSP_PASSWORD");
    if (!child.ok()) return;
    child_.emplace(std::move(*child));
    const auto line = read_line(std::chrono::seconds(30));
    // "PORT 8554" gives 8554: the prefix takes five characters. Any other line leaves the port at
    // 0.
    if (line && line->rfind("PORT ", 0) == 0) port_ = static_cast<std::uint16_t>(std::stoi(line->substr(5)));
  }
  ~GstCamera() { stop(); }
  GstCamera(const GstCamera&) = delete;
  GstCamera& operator=(const GstCamera&) = delete;

  bool ok() const { return port_ != 0; }
  std::uint16_t port() const { return port_; }
  std::string url(const std::string& path) const { return "rtsp://127.0.0.1:" + std::to_string(port_) + path; }

  void stop() {
    if (!child_) return;
    ::kill(child_->pid(), SIGTERM);
    // Waiting after the signal collects the child before its handle is dropped.
    child_->wait();
    child_.reset();
  }

 private:
  std::optional<std::string> read_line(std::chrono::milliseconds limit) {
    const auto give_up = std::chrono::steady_clock::now() + limit;
    std::string line;
    while (std::chrono::steady_clock::now() < give_up) {
      pollfd ready{child_->stdout_pipe().get(), POLLIN, 0};
      if (::poll(&ready, 1, 50) <= 0) continue;
      char c = 0;
      // A closed pipe gives 0 here, so a script that exits early ends the wait at once. Reading
      // single bytes leaves everything after the newline in the pipe.
      if (::read(child_->stdout_pipe().get(), &c, 1) != 1) return std::nullopt;
      if (c == '\n') return line;
      line += c;
    }
    return std::nullopt;
  }

  std::optional<platform::ChildProcess> child_;
  std::uint16_t port_ = 0;
};

}  // namespace korvane::app::testing
