#include "services/live_monitor/error_reader.hpp"

#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "common/utf8.hpp"
#include "system/child_process.hpp"

namespace korvane::services::live_monitor {
namespace {

// Only the last lines are ever used; the tail bounds what a chatty FFmpeg can make us keep.
constexpr std::size_t kKeptBytes = 64 * 1024;
// A line longer than this is not stream information; it is kept in the tail, not observed.
constexpr std::size_t kLongestObservedLine = 4096;

std::string read_observing(int fd, const LineObserver& observer) {
  std::string kept;
  std::string line;
  char chunk[4096];
  while (true) {
    const ssize_t got = ::read(fd, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    const std::string_view bytes(chunk, static_cast<std::size_t>(got));
    kept.append(bytes);
    if (kept.size() > 2 * kKeptBytes) kept.erase(0, kept.size() - kKeptBytes);
    for (const char byte : bytes) {
      if (byte == '\n') {
        observer(line);
        line.clear();
      } else if (line.size() < kLongestObservedLine) {
        line += byte;
      }
    }
  }
  if (kept.size() > kKeptBytes) kept.erase(0, kept.size() - kKeptBytes);
  return kept;
}

}  // namespace

ErrorReader::ErrorReader(common::UniqueFd fd, LineObserver observer) {
  std::promise<std::string> promise;
  text_ = promise.get_future();
  try {
    thread_ = std::thread(
        [fd = std::move(fd), observer = std::move(observer), promise = std::move(promise)]() mutable {
          if (!fd) return promise.set_value(std::string());
          promise.set_value(common::decode_utf8_lossy(observer ? read_observing(fd.get(), observer)
                                                               : system::read_tail(fd.get(), kKeptBytes)));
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
