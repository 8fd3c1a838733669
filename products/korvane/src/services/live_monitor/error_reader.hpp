#pragma once
// Reads a child's error output to its end on a thread of its own, keeping the tail as text.
#include <future>
#include <string>
#include <thread>

#include "common/unique_fd.hpp"

namespace korvane::services::live_monitor {

class ErrorReader {
 public:
  // Starts reading `fd` (owned from now on); an invalid fd gives an empty text.
  explicit ErrorReader(common::UniqueFd fd);
  ErrorReader(ErrorReader&&) = default;
  ErrorReader& operator=(ErrorReader&&) = delete;
  // Lets a reader still running go on alone.
  ~ErrorReader();

  // Waits for the end of the stream; the text read, invalid UTF-8 replaced.
  std::string finish();

 private:
  std::thread thread_;
  std::future<std::string> text_;
};

}  // namespace korvane::services::live_monitor
