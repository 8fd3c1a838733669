#pragma once
// Reads a child's error output to its end on a thread of its own, keeping the tail as text.
#include <functional>
#include <future>
#include <string>
#include <string_view>
#include <thread>

#include "common/unique_fd.hpp"

namespace korvane::services::live_monitor {

// Called on the reader's thread with each whole line as it arrives (the raw bytes, without
// the line feed).
using LineObserver = std::function<void(std::string_view line)>;

class ErrorReader {
 public:
  // Starts reading `fd` (owned from now on); an invalid fd gives an empty text.
  explicit ErrorReader(common::UniqueFd fd, LineObserver observer = {});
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
