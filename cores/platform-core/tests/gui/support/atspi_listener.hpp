#pragma once
// An assistive client that listens to one process's accessibility events as a screen reader
// listens (atspi_events.py beside this file), from its start until it is destroyed.
#include <sys/types.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "testing/process.hpp"

namespace korvane::platform::testing {

class AtspiListener {
 public:
  // `types` are AT-SPI event types ("object:" for every object event). `while_waiting` runs
  // between looks at what was heard: a process that listens to its own windows turns its event
  // loop there, so that it can answer the listener's questions.
  AtspiListener(pid_t pid, const std::vector<std::string>& types, std::function<void()> while_waiting = {});

  // Whether it registered for the events.
  bool listening() const { return listening_; }
  // Reads the events heard until one's line (type|role|name|text) holds each of `parts`;
  // nothing when none does within `limit`.
  std::optional<std::string> wait_for(const std::vector<std::string>& parts, std::chrono::milliseconds limit);
  // Every event line heard so far.
  const std::string& heard() const { return heard_; }
  // The text inserted into objects of `role` by the events heard from offset `from` of
  // `heard()` on, one insertion after another: what was typed into a field at its end.
  std::string inserted_into(const std::string& role, std::size_t from = 0) const;
  // Reads the events heard until that text is `text`; false when it is not within `limit`.
  bool wait_for_inserted(const std::string& role, const std::string& text, std::size_t from,
                         std::chrono::milliseconds limit);

 private:
  std::optional<std::string> next_line(std::chrono::steady_clock::time_point give_up);

  korvane::testing::ChildProcess process_;
  std::function<void()> while_waiting_;
  bool listening_ = false;
  std::string heard_;
};

}  // namespace korvane::platform::testing
