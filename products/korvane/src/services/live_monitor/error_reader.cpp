#include "services/live_monitor/error_reader.hpp"

#include <system_error>

#include "common/utf8.hpp"
#include "system/child_process.hpp"

namespace korvane::services::live_monitor {
namespace {

// Only the last line is ever used; the tail bounds what a chatty FFmpeg can make us keep.
constexpr std::size_t kKeptBytes = 64 * 1024;

}  // namespace

ErrorReader::ErrorReader(common::UniqueFd fd) {
  std::promise<std::string> promise;
  text_ = promise.get_future();
  try {
    thread_ = std::thread([fd = std::move(fd), promise = std::move(promise)]() mutable {
      promise.set_value(fd ? common::decode_utf8_lossy(system::read_tail(fd.get(), kKeptBytes)) : std::string());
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
