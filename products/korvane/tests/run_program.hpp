#pragma once
// Runs the built korvane program with an argument vector and collects its exit status,
// standard output and standard error apart.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

extern char** environ;

namespace korvane::app::testing {

struct ProgramRun {
  int status = -1;
  std::string out;
  std::string err;
};

inline std::string read_all(int fd) {
  std::string text;
  char buffer[4096];
  ssize_t n = 0;
  while ((n = ::read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<std::size_t>(n));
  return text;
}

// Standard error is a file so that neither stream can block the other.
inline ProgramRun run_korvane(std::vector<std::string> args) {
  ProgramRun run;
  int out_pipe[2];
  if (::pipe(out_pipe) != 0) return run;
  char err_name[] = "/tmp/korvane-stderr-XXXXXX";
  const int err_fd = ::mkstemp(err_name);
  if (err_fd < 0) return run;
  ::unlink(err_name);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out_pipe[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, err_fd, STDERR_FILENO);
  posix_spawn_file_actions_addclose(&actions, out_pipe[0]);
  args.insert(args.begin(), KORVANE_BINARY);
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(out_pipe[1]);
  if (spawned == 0) {
    run.out = read_all(out_pipe[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    ::lseek(err_fd, 0, SEEK_SET);
    run.err = read_all(err_fd);
  }
  ::close(out_pipe[0]);
  ::close(err_fd);
  return run;
}

}  // namespace korvane::app::testing
