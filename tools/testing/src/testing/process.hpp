#pragma once
// Child processes for tests: real oracles (python3, ffprobe, tshark, qpdf, ...), the program
// itself, and long-running peers. Always an argument vector through posix_spawnp, never a shell.
#include <sys/types.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvane::testing {

// The interpreter that has the gi bindings; the python3 first on PATH may be another one.
inline constexpr const char* kSystemPython = "/usr/bin/python3";

enum class StandardError {
  inherit,  // the test's own standard error: the child's complaints show in the test log
  capture,  // collected into ProcessRun::errors
  discard,  // /dev/null
  merge,    // into ProcessRun::output, as a shell's 2>&1 would
};

struct ProcessOptions {
  StandardError standard_error = StandardError::inherit;
  // "NAME=value" entries added to the test's environment, replacing entries of the same name.
  std::vector<std::string> environment{};
  // run_process: called on the test's thread about every 10 ms until the child ends, for a child
  // that talks back to the test (a Qt test keeps its event loop turning here).
  std::function<void()> while_waiting{};
  // run_process: a child still running after this long is killed (SIGKILL).
  std::optional<std::chrono::milliseconds> time_limit{};
};

struct ProcessRun {
  int status = -1;      // exit status; -1 if it could not start, ended by a signal or was killed
  std::string output;   // standard output
  std::string errors;   // standard error, with StandardError::capture
  std::string failure;  // why it could not start, or that it ran past its time limit
};

// Runs argv[0] (looked up in PATH) to its end and collects what it wrote.
ProcessRun run_process(std::vector<std::string> argv, const ProcessOptions& options = {});

// Runs kSystemPython -c script args...
ProcessRun run_python(const std::string& script, std::vector<std::string> args = {},
                      const ProcessOptions& options = {});

// Runs `work` in a forked copy of this process, for state the test must not keep (a descriptor
// limit, a network namespace), and returns the text it reported; `exited` is false when the child
// ended by a signal or with a non-zero status before it could report.
struct ForkedRun {
  std::string report;
  bool exited = false;
};
ForkedRun run_forked(const std::function<std::string()>& work);

// A child that keeps running beside the test (a peer), talking through its standard input and
// output. Move-only; the destructor stops it (SIGTERM, SIGKILL after 5 s) and reaps it.
class ChildProcess {
 public:
  static ChildProcess start(std::vector<std::string> argv, const ProcessOptions& options = {});

  ChildProcess(ChildProcess&& other) noexcept;
  ChildProcess& operator=(ChildProcess&&) = delete;
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  ~ChildProcess();

  bool started() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }
  const std::string& failure() const { return failure_; }

  // The next line the child writes (without its line feed), or nothing if none comes within
  // `limit` or the child closes its output.
  std::optional<std::string> read_line(std::chrono::milliseconds limit);
  bool write_line(std::string_view line);
  // The exit status once the child has ended by itself (-1 after a signal), or nothing if it
  // still runs after `limit`.
  std::optional<int> wait_exit(std::chrono::milliseconds limit);

 private:
  ChildProcess() = default;
  void stop();

  pid_t pid_ = -1;
  int input_ = -1;
  int output_ = -1;
  std::string pending_;
  std::string failure_;
};

}  // namespace korvane::testing
