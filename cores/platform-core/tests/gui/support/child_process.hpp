#pragma once
// Runs a helper program (argument vector, no shell) while the Qt event loop keeps running, so
// that the helper can talk to this process's windows over the session bus.
#include <string>
#include <vector>

namespace korvane::platform::testing {

struct ChildResult {
  int exit_code = -1;  // -1: did not start, was killed, or did not end in time
  std::string out;     // stdout
  std::string err;     // stderr
};

ChildResult run_child_with_event_loop(const std::vector<std::string>& args, int timeout_ms = 60000);

}  // namespace korvane::platform::testing
