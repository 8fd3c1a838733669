#include "services/live_monitor/error_reader.hpp"

#include <system_error>

#include "common/utf8.hpp"
#include "system/child_process.hpp"

namespace korvane::services::live_monitor {
namespace {

// Only the last lines are ever used; the tail bounds what a chatty FFmpeg can make us keep.
constexpr std::size_t kKeptBytes = 64 * 1024;
// A line longer than this is not stream information; it is kept in the tail, not observed.
constexpr std::size_t kLongestObservedLine = 4096;

// Whole lines of the pieces read, handed to the observer.
class LineSplitter {
 public:
  explicit LineSplitter(const LineObserver& observer) : observer_(observer) {}
  void operator()(std::string_view piece) {
    for (const char byte : piece) {
      if (byte == '\n') {
        observer_(line_);
        line_.clear();
      } else if (line_.size() < kLongestObservedLine) {
        line_ += byte;
      }
    }
  }

 private:
  const LineObserver& observer_;
  std::string line_;
};

}  // namespace

ErrorReader::ErrorReader(common::UniqueFd fd, LineObserver observer) {
  std::promise<std::string> promise;
  text_ = promise.get_future();
  try {
    thread_ = std::thread(
        [fd = std::move(fd), observer = std::move(observer), promise = std::move(promise)]() mutable {
          if (!fd) return promise.set_value(std::string());
          std::function<void(std::string_view)> on_read;
          if (observer) on_read = LineSplitter(observer);
          promise.set_value(common::decode_utf8_lossy(system::read_tail(fd.get(), kKeptBytes, on_read)));
        });
  } catch (const std::system_error&) {
    // No thread: the error output goes unread and the run ends without a reason.
    std::promise<std::string> nothing;
    text_ = nothing.get_future();
    nothing.set_value("");
  }
}

ErrorReader::~ErrorReader() {
  if (thread_.joinable()) thread_.detach();
}

std::string ErrorReader::finish() {
  if (thread_.joinable()) thread_.join();
  return text_.valid() ? text_.get() : std::string();
}

}  // namespace korvane::services::live_monitor
