#include "transport/frame_reader.hpp"

#include <algorithm>
#include <string>
#include <system_error>

#include <asio/experimental/as_tuple.hpp>
#include <asio/experimental/deferred.hpp>
#include <asio/experimental/parallel_group.hpp>
#include <asio/steady_timer.hpp>
#include <asio/this_coro.hpp>
#include <asio/use_awaitable.hpp>

#include "transport/classify.hpp"

namespace korvane::rtsp::transport {
namespace {

constexpr std::size_t kScratchBytes = 8'192;

constexpr auto kAsTuple = asio::experimental::as_tuple(asio::use_awaitable);

std::uint64_t total_length(const FrameHead& head) {
  if (const auto* message = std::get_if<MessageHead>(&head)) return message->total_length;
  if (const auto* frame = std::get_if<InterleavedHead>(&head)) return frame->total_length;
  return 0;
}

Error read_failure(const std::error_code& ec) { return fail("TCP read failed: " + ec.message()); }

// Asio throws on the next co_await once the coroutine is cancelled; asking first keeps
// exceptions out and lets a cancelled read stop before it hands out a unit nobody takes.
asio::awaitable<bool> cancellation_requested() {
  const asio::cancellation_state state = co_await asio::this_coro::cancellation_state;
  co_return state.cancelled() != asio::cancellation_type::none;
}

}  // namespace

FrameReader::FrameReader(asio::ip::tcp::socket stream, std::uint64_t max_body_len)
    : stream_(std::move(stream)), max_body_len_(max_body_len), scratch_(kScratchBytes) {}

Result<std::optional<RtspFrame>> FrameReader::take_ready_unit() {
  if (std::holds_alternative<IncompleteHead>(pending_)) {
    auto head = classify_frame(buffer_, max_body_len_);
    if (!head.ok()) return head.error();
    pending_ = *head;
  }
  const std::uint64_t total = total_length(pending_);
  if (total == 0 || buffer_.size() < total) return std::optional<RtspFrame>{};

  const auto unit_end = buffer_.begin() + static_cast<std::ptrdiff_t>(total);
  std::optional<RtspFrame> unit;
  if (const auto* frame = std::get_if<InterleavedHead>(&pending_)) {
    unit = InterleavedFrame{frame->channel, std::vector<std::uint8_t>(buffer_.begin() + 4, unit_end)};
  } else {
    unit = MessageFrame{std::vector<std::uint8_t>(buffer_.begin(), unit_end)};
  }
  buffer_.erase(buffer_.begin(), unit_end);
  pending_ = IncompleteHead{};
  return unit;
}

// Never past the end of a unit whose length is known, and never more than a header may
// take while the length is still unknown.
std::size_t FrameReader::bytes_to_ask_for() const {
  const std::uint64_t total = total_length(pending_);
  const std::uint64_t limit = total == 0 ? kMaxHeaderBytes : total;
  return static_cast<std::size_t>(std::min<std::uint64_t>(scratch_.size(), limit - buffer_.size()));
}

asio::awaitable<std::optional<FrameRead>> FrameReader::next_unit(std::optional<Deadline> deadline) {
  bool read_once = false;
  for (;;) {
    auto ready = take_ready_unit();
    if (!ready.ok() || ready->has_value()) co_return FrameRead(std::move(ready));
    if (stream_ended_) {
      if (buffer_.empty()) co_return FrameRead(std::optional<RtspFrame>{});
      co_return FrameRead(fail("TCP stream ended within an RTSP/interleaved frame"));
    }
    if (co_await cancellation_requested()) co_return FrameRead(read_failure(asio::error::operation_aborted));
    // A large unit arriving at full speed never lets the timer win the race below, so the
    // deadline is also looked at between reads; what arrived stays for the next call.
    if (deadline && read_once && std::chrono::steady_clock::now() >= *deadline) co_return std::nullopt;
    read_once = true;

    const auto into = asio::buffer(scratch_.data(), bytes_to_ask_for());
    std::error_code read_error;
    std::size_t received = 0;
    bool deadline_passed = false;
    if (deadline) {
      // Both results come back even when the timer wins, so bytes that arrived in the
      // same instant are kept rather than dropped with the read.
      asio::steady_timer timer(stream_.get_executor(), *deadline);
      auto [order, read_ec, read_n, timer_ec] =
          co_await asio::experimental::make_parallel_group(
              stream_.async_read_some(into, asio::experimental::deferred),
              timer.async_wait(asio::experimental::deferred))
              .async_wait(asio::experimental::wait_for_one(), asio::use_awaitable);
      (void)order;
      read_error = read_ec;
      received = read_n;
      deadline_passed = !timer_ec;
    } else {
      std::tie(read_error, received) = co_await stream_.async_read_some(into, kAsTuple);
    }

    buffer_.insert(buffer_.end(), scratch_.begin(), scratch_.begin() + static_cast<std::ptrdiff_t>(received));
    if (received > 0) continue;
    if (read_error == asio::error::eof || !read_error) {
      stream_ended_ = true;
      continue;
    }
    if (read_error == asio::error::operation_aborted && deadline_passed) co_return std::nullopt;
    co_return FrameRead(read_failure(read_error));
  }
}

asio::awaitable<FrameRead> read_frame(FrameReader& reader) {
  co_return *co_await reader.next_unit(std::nullopt);
}

asio::awaitable<std::optional<FrameRead>> read_frame_until(FrameReader& reader, Deadline deadline) {
  return reader.next_unit(deadline);
}

asio::awaitable<Result<void>> write_message(asio::ip::tcp::socket& stream, std::string_view bytes) {
  while (!bytes.empty()) {
    if (co_await cancellation_requested()) {
      co_return fail("RTSP write failed: " + make_error_code(asio::error::operation_aborted).message());
    }
    auto [ec, written] = co_await stream.async_write_some(asio::buffer(bytes), kAsTuple);
    if (ec) co_return fail("RTSP write failed: " + ec.message());
    if (written == 0) co_return fail("RTSP write failed: the connection accepted zero bytes");
    bytes.remove_prefix(written);
  }
  co_return Result<void>{};
}

}  // namespace korvane::rtsp::transport
