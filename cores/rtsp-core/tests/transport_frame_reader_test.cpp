/*
 * Runs a FrameReader over a real loopback connection and checks that it cuts the byte stream into
 * messages and interleaved frames. The fixture holds a connected pair: the reader takes one end
 * and the test writes to the other. Each read is a coroutine driven to its end by run(), and its
 * result is flattened to text so one comparison covers message, frame, end, error and deadline.
 * Many tests stop a read halfway, by deadline or by cancelling it, and then read again, because
 * bytes already received must stay with the reader.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <asio/experimental/as_tuple.hpp>
#include <asio/experimental/awaitable_operators.hpp>
#include <asio/read.hpp>
#include <asio/write.hpp>
#include <asio/steady_timer.hpp>
#include <asio/use_awaitable.hpp>

#include "transport_loopback.hpp"
#include "transport/frame_reader.hpp"

using namespace korvane::rtsp::transport;
using namespace std::chrono_literals;
using korvane::rtsp::testing::connect_loopback;
using korvane::rtsp::testing::run;
using korvane::rtsp::testing::send;

namespace {

std::string text_of(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

// A unit as text: the message bytes, or "$<channel>:" and the payload.
std::string describe(const FrameRead& read) {
  // The order matters: an error has no value to look into, and a good read without a unit means
  // the peer closed between two units.
  if (!read.ok()) return "error: " + read.error_text();
  if (!read->has_value()) return "end";
  if (const auto* message = std::get_if<MessageFrame>(&**read)) return text_of(message->bytes);
  const auto& frame = std::get<InterleavedFrame>(**read);
  return "$" + std::to_string(frame.channel) + ":" + text_of(frame.payload);
}

asio::awaitable<std::string> next(FrameReader& reader) { co_return describe(co_await read_frame(reader)); }

asio::awaitable<std::string> next_within(FrameReader& reader, std::chrono::milliseconds wait) {
  // An empty outer result means the deadline passed; it differs from "end", where the read
  // finished and found no further unit.
  auto read = co_await read_frame_until(reader, std::chrono::steady_clock::now() + wait);
  co_return read ? describe(*read) : "deadline";
}

const std::string kDescribeAnswer =
    "RTSP/1.0 200 OK\r\nCSeq: 2\r\nContent-Length: 12\r\n\r\nv=0\r\ns=cam\r\n";
// The length is given because the head contains a NUL. The last two head bytes are the payload
// size, high byte first: 0x00 0x05 is the 5 bytes of "hello".
const std::string kRtpFrame = std::string("$\x01\x00\x05", 4) + "hello";
const std::string kOptionsAnswer = "RTSP/1.0 200 OK\r\nCSeq: 1\r\n\r\n";

struct FramesReader : ::testing::Test {
  asio::io_context io;
  // Declared after io so that the sockets are destroyed before the context they belong to.
  korvane::rtsp::testing::LoopbackPair pair = connect_loopback(io);

  FrameReader reader(std::uint64_t max_body_len = kProbeMaxBodyBytes) {
    // Moves the near socket out of the fixture, so it can be called just once per test.
    return FrameReader(std::move(pair.near), max_body_len);
  }
};

}  // namespace

TEST_F(FramesReader, CutsOneStreamIntoItsUnits) {
  auto r = reader();
  const std::string bare_lf = "RTSP/1.0 200 OK\nCSeq: 4\nContent-Length: 2\n\nok";
  // All five units are in the stream before the first read, so what one read takes in beyond its
  // own unit has to be kept for the next.
  send(pair.peer, kDescribeAnswer + kRtpFrame + std::string("$\x00\x00\x00", 4) + kOptionsAnswer + bare_lf);
  pair.peer.close();

  EXPECT_EQ(run(io, next(r)), kDescribeAnswer);
  EXPECT_EQ(run(io, next(r)), "$1:hello");
  EXPECT_EQ(run(io, next(r)), "$0:");
  EXPECT_EQ(run(io, next(r)), kOptionsAnswer);
  EXPECT_EQ(run(io, next(r)), bare_lf);
  EXPECT_EQ(run(io, next(r)), "end");
  // The end is repeatable: asking again gives the same answer, not an error.
  EXPECT_EQ(run(io, next(r)), "end");
}

TEST_F(FramesReader, LargestInterleavedFrameIgnoresTheBodyLimit) {
  auto r = reader(10);
  const std::string payload(65'535, 'p');
  // This blocking send returns before any read starts, so the whole frame must fit into the
  // kernel's socket buffers.
  send(pair.peer, std::string("$\x03\xff\xff", 4) + payload);
  EXPECT_EQ(run(io, next(r)), "$3:" + payload);
}

// The answer is 60 bytes, 48 of them header. The cuts fall at 20 and 45, inside the header, and at
// 59, one byte short of the end. The last piece also brings two bytes of the next frame, which
// must survive both the finished read and the deadline after it.
TEST_F(FramesReader, UnitSplitAcrossDeadlinesLosesNoBytes) {
  auto r = reader();
  send(pair.peer, kDescribeAnswer.substr(0, 20));
  EXPECT_EQ(run(io, next_within(r, 20ms)), "deadline");
  send(pair.peer, kDescribeAnswer.substr(20, 25));
  EXPECT_EQ(run(io, next_within(r, 20ms)), "deadline");
  send(pair.peer, kDescribeAnswer.substr(45, kDescribeAnswer.size() - 46));
  EXPECT_EQ(run(io, next_within(r, 20ms)), "deadline");
  send(pair.peer, kDescribeAnswer.substr(kDescribeAnswer.size() - 1) + kRtpFrame.substr(0, 2));
  EXPECT_EQ(run(io, next_within(r, 20ms)), kDescribeAnswer);
  EXPECT_EQ(run(io, next_within(r, 20ms)), "deadline");
  send(pair.peer, kRtpFrame.substr(2));
  EXPECT_EQ(run(io, next(r)), "$1:hello");
}

TEST_F(FramesReader, CompleteUnitIsReturnedEvenAfterTheDeadline) {
  auto r = reader();
  send(pair.peer, kOptionsAnswer + kOptionsAnswer);
  EXPECT_EQ(run(io, next(r)), kOptionsAnswer);
  // A coroutine lambda reaches its captures through the closure object, so the lambda is named and
  // outlives the run instead of being called as a temporary.
  auto late = [&]() -> asio::awaitable<std::string> {
    auto read = co_await read_frame_until(r, std::chrono::steady_clock::now() - 1s);
    co_return read ? describe(*read) : "deadline";
  };
  EXPECT_EQ(run(io, late()), kOptionsAnswer);
}

// A unit streaming in at full speed is never idle long enough for the timer to win a read,
// so the deadline is also checked between reads; nothing read is lost.
TEST_F(FramesReader, AUnitArrivingAtFullSpeedStillEndsTheReadAtItsDeadline) {
  auto r = reader();
  const std::string body(4 * 1024 * 1024, 'v');
  const std::string message =
      "RTSP/1.0 200 OK\r\nCSeq: 2\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
  // Four MiB do not fit into the socket buffers, so a blocking write on this thread would wait
  // forever for a reader that has not started.
  std::thread writer([&] { asio::write(pair.peer, asio::buffer(message)); });
  auto late = [&]() -> asio::awaitable<std::string> {
    auto read = co_await read_frame_until(r, std::chrono::steady_clock::now() - 1s);
    co_return read ? describe(*read) : "deadline";
  };
  EXPECT_EQ(run(io, late()), "deadline");
  // Reading the whole message is also what lets the writer finish. These are EXPECT checks because
  // an early return would destroy a thread that is still joinable.
  EXPECT_EQ(run(io, next(r)), message);
  writer.join();
}

// The peer trickles bytes while the reader keeps giving up after a millisecond: whatever
// the interleaving, every unit arrives whole and in order.
TEST_F(FramesReader, TricklingPeerAgainstShortDeadlines) {
  auto r = reader();
  std::string stream;
  for (int i = 0; i < 4; ++i) stream += kDescribeAnswer + kRtpFrame + kOptionsAnswer;

  auto trickle = [&]() -> asio::awaitable<void> {
    asio::steady_timer pause(io);
    // Pieces of three bytes ignore the unit borders, and the pauses vary from 0 to 1800
    // microseconds, so some are shorter and some longer than the 1 ms deadline.
    for (std::size_t i = 0; i < stream.size(); i += 3) {
      const auto piece = std::string_view(stream).substr(i, 3);
      co_await asio::async_write(pair.peer, asio::buffer(piece), asio::use_awaitable);
      pause.expires_after(std::chrono::microseconds(300 * (i % 7)));
      co_await pause.async_wait(asio::use_awaitable);
    }
    pair.peer.close();
  };
  auto collect = [&]() -> asio::awaitable<std::vector<std::string>> {
    std::vector<std::string> units;
    for (;;) {
      const std::string unit = co_await next_within(r, 1ms);
      if (unit == "deadline") continue;
      // An error ends the loop like a normal end; the list then comes out short and the comparison
      // fails.
      if (unit == "end" || unit.starts_with("error")) break;
      units.push_back(unit);
    }
    co_return units;
  };
  asio::co_spawn(io, trickle(), asio::detached);
  const auto units = run(io, collect());

  std::vector<std::string> expected;
  for (int i = 0; i < 4; ++i) expected.insert(expected.end(), {kDescribeAnswer, "$1:hello", kOptionsAnswer});
  EXPECT_EQ(units, expected);
}

// A caller that races the read against its own timer cancels the read; the bytes stay.
TEST_F(FramesReader, CancelledReadKeepsItsBytes) {
  using namespace asio::experimental::awaitable_operators;
  auto r = reader();
  auto race = [&]() -> asio::awaitable<std::string> {
    asio::steady_timer timer(io, 20ms);
    // The operator cancels whichever side loses. With as_tuple the timer reports its cancellation
    // as a value instead of throwing.
    auto winner = co_await (read_frame(r) ||
                            timer.async_wait(asio::experimental::as_tuple(asio::use_awaitable)));
    co_return winner.index() == 0 ? describe(std::get<0>(winner)) : "timer";
  };
  send(pair.peer, kOptionsAnswer.substr(0, 10));
  EXPECT_EQ(run(io, race()), "timer");
  send(pair.peer, kOptionsAnswer.substr(10));
  EXPECT_EQ(run(io, race()), kOptionsAnswer);
}

TEST_F(FramesReader, PeerClosesRightAfterAUnit) {
  auto r = reader();
  send(pair.peer, kRtpFrame);
  pair.peer.close();
  EXPECT_EQ(run(io, next(r)), "$1:hello");
  EXPECT_EQ(run(io, next(r)), "end");
}

TEST_F(FramesReader, PeerClosesInsideAUnit) {
  struct Case {
    std::string name, sent;
  } cases[] = {
      {"inside a header", "RTSP/1.0 200 OK\r\nCSeq"},
      {"inside a body", kDescribeAnswer.substr(0, kDescribeAnswer.size() - 1)},
      {"inside a frame head", "$\x01"},
      {"inside a frame payload", kRtpFrame.substr(0, 6)},
  };
  for (const auto& c : cases) {
    // These hide the fixture's members: every case needs a fresh connection, since the previous
    // one has been closed.
    asio::io_context io;
    auto pair = connect_loopback(io);
    FrameReader r(std::move(pair.near));
    send(pair.peer, c.sent);
    pair.peer.close();
    EXPECT_EQ(run(io, next(r)), "error: TCP stream ended within an RTSP/interleaved frame") << c.name;
  }
}

TEST_F(FramesReader, FramingErrorsStayUntilTheConnectionEnds) {
  auto r = reader(10);
  send(pair.peer, "RTSP/1.0 200 OK\r\nContent-Length: 11\r\n\r\n");
  // The peer stays connected and sends nothing more, so the second read must repeat the error
  // rather than wait for data.
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(run(io, next(r)), "error: RTSP body length 11 exceeds configured limit 10");
  }
}

TEST_F(FramesReader, HeaderWithoutTerminatorIsRefusedAt64KiB) {
  auto r = reader();
  const std::string endless(70'000, 'a');
  send(pair.peer, endless);
  for (int i = 0; i < 2; ++i) EXPECT_EQ(run(io, next(r)), "error: RTSP header exceeded 64KiB");
}

TEST_F(FramesReader, ResetConnectionIsAReadError) {
  auto r = reader();
  // Lingering with a zero timeout makes close() reset the connection instead of ending it in
  // order, so the reader sees a failure and not an end of stream.
  pair.peer.set_option(asio::socket_base::linger(true, 0));
  pair.peer.close();
  EXPECT_EQ(run(io, next(r)), "error: TCP read failed: Connection reset by peer");
}

TEST_F(FramesReader, WritesEveryByteUnchanged) {
  auto r = reader();
  std::string request = "DESCRIBE rtsp://127.0.0.1/cam RTSP/1.0\r\nCSeq: 2\r\n";
  request += "X-Pad: " + std::string(300'000, 'x') + "\r\n\r\n";

  std::string received(request.size(), '\0');
  auto drain = [&]() -> asio::awaitable<void> {
    co_await asio::async_read(pair.peer, asio::buffer(received), asio::use_awaitable);
  };
  // The peer has to drain while the write is running, or a request of over 300000 bytes could fill
  // the buffers and stall. run() returns only when both are finished, so received is complete when
  // compared.
  asio::co_spawn(io, drain(), asio::detached);
  auto written = run(io, write_message(r.stream(), request));
  EXPECT_TRUE(written.ok()) << written.error_text();
  EXPECT_EQ(received, request);
}

TEST_F(FramesReader, WriteErrorCarriesTheSystemText) {
  auto r = reader();
  r.stream().close();
  auto written = run(io, write_message(r.stream(), "OPTIONS * RTSP/1.0\r\n\r\n"));
  ASSERT_FALSE(written.ok());
  EXPECT_EQ(written.error_text(), "RTSP write failed: Bad file descriptor");
}
