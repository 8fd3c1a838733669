#pragma once
// Reading the units of an RTSP control connection, and writing requests to it.
//
// All progress of a read lives in the FrameReader, never in a coroutine frame: a read that
// its caller abandons at a deadline, or cancels, leaves every received byte in the reader,
// and the next read_frame goes on where the abandoned one stopped.
// Standard headers come before Asio's: Asio picks its allocator for coroutine frames by
// what the standard library has declared so far, and every translation unit must agree.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include <asio/awaitable.hpp>
#include <asio/ip/tcp.hpp>

#include "common/result.hpp"
#include "transport/frame_types.hpp"

namespace korvane::rtsp::transport {

// A unit; nothing when the peer closed the connection cleanly between two units; or an error.
using FrameRead = Result<std::optional<RtspFrame>>;
using Deadline = std::chrono::steady_clock::time_point;

// The buffered reader of one control connection, used by one task at a time.
class FrameReader {
 public:
  explicit FrameReader(asio::ip::tcp::socket stream,
                       std::uint64_t max_body_len = kProbeMaxBodyBytes);

  // The connection itself: requests go out through write_message on it.
  asio::ip::tcp::socket& stream() { return stream_; }

 private:
  friend asio::awaitable<FrameRead> read_frame(FrameReader& reader);
  friend asio::awaitable<std::optional<FrameRead>> read_frame_until(FrameReader& reader,
                                                                    Deadline deadline);

  asio::awaitable<std::optional<FrameRead>> next_unit(std::optional<Deadline> deadline);
  Result<std::optional<RtspFrame>> take_ready_unit();
  std::size_t bytes_to_ask_for() const;

  asio::ip::tcp::socket stream_;
  std::vector<std::uint8_t> buffer_;  // received, not yet handed out; front = next unit
  FrameHead pending_ = IncompleteHead{};
  std::uint64_t max_body_len_;
  std::vector<std::uint8_t> scratch_;
  // Asio's reactor reports the end of a stream once; a second read after it would wait
  // for an event that never comes.
  bool stream_ended_ = false;
};

// The next unit of the connection. A framing error leaves the bytes where they are, so
// every later call gives the same error again.
asio::awaitable<FrameRead> read_frame(FrameReader& reader);

// The same, given up when `deadline` passes: then the result is nothing and the reader
// keeps everything received so far. A unit already complete is returned even when the
// deadline has passed.
asio::awaitable<std::optional<FrameRead>> read_frame_until(FrameReader& reader, Deadline deadline);

// Writes all bytes of one rendered request; nothing is added to them.
asio::awaitable<Result<void>> write_message(asio::ip::tcp::socket& stream, std::string_view bytes);

}  // namespace korvane::rtsp::transport
