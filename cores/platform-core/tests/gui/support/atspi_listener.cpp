/*
 * Runs a Python helper as a child process and turns the lines it prints into accessibility events
 * that tests can wait for. All reading goes through `next_line`, which also turns the caller's
 * event loop between looks. The first line is taken by the constructor as a handshake; later ones
 * are appended to `heard_` by whichever wait reads them. `heard_` only grows, so a caller can note
 * its size before an action and pass that offset to consider only what came after.
 */
#include "support/atspi_listener.hpp"

#include <algorithm>
#include <sstream>
#include <utility>

namespace korvane::platform::testing {

using namespace std::chrono_literals;
using korvane::testing::ChildProcess;

namespace {

std::vector<std::string> listener_argv(pid_t pid, const std::vector<std::string>& types) {
  std::vector<std::string> argv{korvane::testing::kSystemPython, KORVANE_GUI_SUPPORT_DIR "/atspi_events.py",
                                std::to_string(pid)};
  argv.insert(argv.end(), types.begin(), types.end());
  return argv;
}

}  // namespace

AtspiListener::AtspiListener(pid_t pid, const std::vector<std::string>& types, std::function<void()> while_waiting)
    : process_(ChildProcess::start(listener_argv(pid, types))), while_waiting_(std::move(while_waiting)) {
  // The helper has 30 seconds to report. Another first line, an early exit or a timeout all leave
  // `listening_` false.
  listening_ = next_line(std::chrono::steady_clock::now() + 30s) == "listening";
}

std::optional<std::string> AtspiListener::next_line(std::chrono::steady_clock::time_point give_up) {
  while (std::chrono::steady_clock::now() < give_up) {
    // Short looks while the caller's event loop must turn in between; else one long one.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(give_up - std::chrono::steady_clock::now());
    const auto look = while_waiting_ ? std::min(left, std::chrono::milliseconds(10)) : left;
    // At least 1 ms is asked for, because less than a millisecond of remaining time is cut to 0 by
    // the cast.
    if (auto line = process_.read_line(std::max(look, std::chrono::milliseconds(1)))) return line;
    // Checked after the read, so a line that the read finds is returned even if the child has
    // ended.
    if (process_.wait_exit(0ms)) return std::nullopt;
    if (while_waiting_) while_waiting_();
  }
  return std::nullopt;
}

std::optional<std::string> AtspiListener::wait_for(const std::vector<std::string>& parts,
                                                   std::chrono::milliseconds limit) {
  const auto holds_all = [&](const std::string& line) {
    return std::all_of(parts.begin(), parts.end(),
                       [&](const std::string& part) { return line.find(part) != std::string::npos; });
  };
  const auto give_up = std::chrono::steady_clock::now() + limit;
  while (const auto line = next_line(give_up)) {
    // Lines that do not match are kept too, but they are consumed: a later wait looks only at
    // lines not yet read.
    heard_ += *line + '\n';
    if (holds_all(*line)) return line;
  }
  return std::nullopt;
}

std::string AtspiListener::inserted_into(const std::string& role, std::size_t from) const {
  std::string text;
  // `substr` throws when the offset lies past the end, so the offset is capped and such a call
  // yields empty text.
  std::istringstream lines(heard_.substr(std::min(from, heard_.size())));
  const std::string prefix = "object:text-changed:insert|" + role + "|";
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with(prefix)) text += line.substr(line.rfind('|') + 1);
  }
  return text;
}

bool AtspiListener::wait_for_inserted(const std::string& role, const std::string& text, std::size_t from,
                                      std::chrono::milliseconds limit) {
  const auto give_up = std::chrono::steady_clock::now() + limit;
  // The text is compared before anything is read, so insertions already heard count. With "a" and
  // then "b" inserted, a wait for "ab" ends after the second line.
  while (inserted_into(role, from) != text) {
    const auto line = next_line(give_up);
    if (!line) return false;
    heard_ += *line + '\n';
  }
  return true;
}

}  // namespace korvane::platform::testing
