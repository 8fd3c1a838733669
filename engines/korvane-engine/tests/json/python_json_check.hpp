/*
 * Launches a child with posix_spawn, drains its output through a pipe until end of file, then
 * reaps it. The child's stderr is not redirected.
 */
#pragma once
// Runs /usr/bin/python3 on a script with file arguments (an argument vector, no shell) and
// answers its exit status and standard output.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

extern char** environ;

namespace korvane::json::testing {

struct PythonRun {
  // Stays -1 when the pipe or the spawn fails, or when a signal ended the child; a script that
  // exits with 3 gives 3.
  int status = -1;
  std::string output;
};

inline PythonRun run_python(const std::string& script, const std::vector<std::string>& args) {
  int pipe_fds[2];
  if (::pipe(pipe_fds) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipe_fds[0]);
  std::vector<std::string> argv_strings = {"/usr/bin/python3", "-c", script};
  argv_strings.insert(argv_strings.end(), args.begin(), args.end());
  // These pointers refer into argv_strings, so that vector must be complete before this loop and
  // outlive the spawn.
  std::vector<char*> argv;
  for (auto& s : argv_strings) argv.push_back(s.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, "/usr/bin/python3", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipe_fds[1]);
  PythonRun run;
  char buffer[4096];
  // Reading ends only once no write end is open, hence the close above. Draining before waitpid
  // keeps a child with much output from blocking on a full pipe.
  for (ssize_t n; (n = ::read(pipe_fds[0], buffer, sizeof buffer)) > 0;) run.output.append(buffer, static_cast<std::size_t>(n));
  ::close(pipe_fds[0]);
  if (spawned != 0) return run;
  int wstatus = 0;
  ::waitpid(pid, &wstatus, 0);
  run.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
  return run;
}

}  // namespace korvane::json::testing
