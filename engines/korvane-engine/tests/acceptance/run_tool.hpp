/*
 * The child's output goes through a pipe that is read to its end before the child is reaped, so
 * output larger than the pipe's buffer cannot block both sides.
 */
#pragma once
// Runs a checking tool (qpdf, poppler) with an argument vector, no shell, and collects its
// exit status and standard output.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

extern char** environ;

namespace korvane::backend::acceptance::testing {

struct ToolRun {
  // Stays -1 if the pipe or the spawn fails, and is set to -1 if a signal ended the tool.
  int status = -1;
  std::string output;
};

// Needs at least the program name. The strings are taken by value because argv points into them.
inline ToolRun run_tool(std::vector<std::string> args) {
  ToolRun run;
  int fds[2];
  if (::pipe(fds) != 0) return run;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(fds[1]);
  if (spawned == 0) {
    char buffer[4096];
    ssize_t n = 0;
    while ((n = ::read(fds[0], buffer, sizeof buffer)) > 0) run.output.append(buffer, static_cast<std::size_t>(n));
    int status = 0;
    ::waitpid(pid, &status, 0);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  ::close(fds[0]);
  return run;
}

}  // namespace korvane::backend::acceptance::testing
