/*
 * Starts a program with posix_spawnp, gathers both its output streams through one pipe until they
 * close, then waits for it and returns its exit code. The temporary file class gives tests a path
 * to exchange bytes with such a program and deletes the file at scope end.
 */
#pragma once
// Runs an external tool (qpdf, poppler) with an argument vector and collects its output.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace korvane::pdf::testing {

struct ToolOutput {
  // Stays -1 when the pipe or the start fails, and is -1 too when a signal ended the tool.
  int exit_code = -1;
  std::string out;  // stdout and stderr together
};

inline ToolOutput run_tool(const std::vector<std::string>& args) {
  ToolOutput result;
  int fds[2];
  if (::pipe(fds) != 0) return result;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(fds[1]);
  if (rc == 0) {
    char buffer[4096];
    // read reports the end once no write end is open, so the parent's own had to be closed first.
    // Reading comes before waitpid because a tool blocked on a full pipe would never exit.
    ssize_t n = 0;
    while ((n = ::read(fds[0], buffer, sizeof buffer)) > 0) result.out.append(buffer, static_cast<std::size_t>(n));
    int status = 0;
    ::waitpid(pid, &status, 0);
    result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  ::close(fds[0]);
  return result;
}

// A file under the system's temporary folder, removed when the object goes.
class TempFile {
 public:
  // The process id keeps parallel test processes apart; within one process, equal stems mean the
  // same file.
  explicit TempFile(const std::string& stem)
      : path_("/tmp/korvane-pdf-" + std::to_string(::getpid()) + "-" + stem) {}
  ~TempFile() { std::remove(path_.c_str()); }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;

  const std::string& path() const { return path_; }
  void write(const std::string& bytes) const { std::ofstream(path_, std::ios::binary) << bytes; }
  std::string read() const {
    std::ifstream in(path_, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

 private:
  std::string path_;
};

}  // namespace korvane::pdf::testing
