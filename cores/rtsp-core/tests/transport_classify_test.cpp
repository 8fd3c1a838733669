/*
 * Checks how the start of a byte buffer is classified: too short to tell, an interleaved frame, or
 * an RTSP message whose total length is already known. The two helpers wrap classify_frame, one
 * for inputs that must succeed and one for inputs that must fail with a given text. Lengths in the
 * expected heads count from the first byte of the buffer and include a body that has not arrived
 * yet. The tables stay close to the edges: the 64KiB header, the configured body limit and the top
 * of the 64-bit range.
 */
#include <gtest/gtest.h>

#include <string>

#include "transport/classify.hpp"

using namespace korvane::rtsp::transport;

namespace {

std::span<const std::uint8_t> bytes_of(const std::string& s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

constexpr std::uint64_t kLimit = 1'000;

// The result is dereferenced only after ok(). On failure the expectation is recorded and a default
// head returned, so the loop over the cases goes on.
FrameHead head_of(const std::string& bytes, std::uint64_t limit = kLimit) {
  auto head = classify_frame(bytes_of(bytes), limit);
  EXPECT_TRUE(head.ok()) << head.error_text();
  return head.ok() ? *head : FrameHead{};
}

std::string error_of(const std::string& bytes, std::uint64_t limit = kLimit) {
  auto head = classify_frame(bytes_of(bytes), limit);
  EXPECT_FALSE(head.ok());
  return head.ok() ? std::string{} : head.error_text();
}

// A header block of exactly `total` bytes, terminator included.
std::string header_of_size(std::size_t total) {
  // The fixed start takes 24 bytes and the terminator 4, so 65536 needs 65508 pad bytes. A total
  // below 28 would wrap the unsigned subtraction.
  const std::string start = "RTSP/1.0 200 OK\r\nX-Pad: ";
  return start + std::string(total - start.size() - 4, 'a') + "\r\n\r\n";
}

}  // namespace

// Message lengths are written as head plus body: "R\r\n" is 3 bytes, "Content-Length: 1000" is 20
// and the two line ends are 4, hence 27 + 1000. An interleaved head adds its 4 bytes to the
// payload, so 65535 becomes 65539. Inputs holding a NUL are built with an explicit length, since a
// plain literal would stop there.
TEST(FramesClassify, Heads) {
  struct Case {
    std::string name, bytes;
    FrameHead head;
  } cases[] = {
      {"nothing yet", "", IncompleteHead{}},
      {"dollar alone", "$", IncompleteHead{}},
      {"three bytes of a frame head", std::string("$\x01\x00", 3), IncompleteHead{}},
      {"empty interleaved payload", std::string("$\x02\x00\x00", 4), InterleavedHead{4, 2}},
      {"largest interleaved payload", std::string("$\x07\xff\xff", 4), InterleavedHead{65'539, 7}},
      {"partial header", "OPTIONS rtsp://h/ RTSP/1.0\r\nCSeq: 1\r\n", IncompleteHead{}},
      {"no body", "RTSP/1.0 200 OK\r\nCSeq: 1\r\n\r\n", MessageHead{28}},
      {"body counted, not needed yet", "RTSP/1.0 200 OK\r\nContent-Length: 10\r\n\r\n", MessageHead{39 + 10}},
      {"bare LF lines", "RTSP/1.0 200 OK\nCSeq: 1\n\nRTSP", MessageHead{25}},
      {"a bare-LF message ends at its LF LF even with the next message behind it",
       "RTSP/1.0 200 OK\nCSeq: 1\n\nRTSP/1.0 200 OK\r\n\r\n", MessageHead{25}},
      {"stray byte before a frame is a message", std::string("x$\x00\x00\x00\r\n\r\n", 9), MessageHead{9}},
      {"leading zeros", "R\r\nContent-Length: 007\r\n\r\n", MessageHead{26 + 7}},
      {"name in lower case, value padded", "R\r\ncontent-length:\t 5 \r\n\r\n", MessageHead{26 + 5}},
      {"padding of no-break spaces", "R\r\nContent-Length:\xc2\xa0" "5\r\n\r\n", MessageHead{25 + 5}},
      {"repeated equal values", "R\r\nContent-Length: 3\r\nContent-length: 003\r\n\r\n", MessageHead{45 + 3}},
      {"the start line is walked too", "Content-Length: 2\r\n\r\n", MessageHead{21 + 2}},
      {"Content-Length is sought only up to the first empty line",
       "R\nX: 1\n\nContent-Length: x\r\n\r\n", MessageHead{8}},
      {"body equal to the limit", "R\r\nContent-Length: 1000\r\n\r\n", MessageHead{27 + 1000}},
      {"header of exactly 64KiB", header_of_size(65'536), MessageHead{65'536}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(head_of(c.bytes), c.head) << c.name;
  }
}

TEST(FramesClassify, InterleavedFramesHaveNoLimit) {
  // Even a body limit of 0 lets the largest frame through; the limit applies to RTSP messages
  // alone.
  EXPECT_EQ(head_of(std::string("$\x00\xff\xff", 4), 0), (FrameHead{InterleavedHead{65'539, 0}}));
}

// The 64KiB bound includes the terminator: 65536 bytes pass when they end in one, and are refused
// without waiting for more when they do not. Repeated lengths conflict only if their numbers
// differ; 3 and 003 agree in the table above.
TEST(FramesClassify, Errors) {
  struct Case {
    std::string name, bytes, error;
  } cases[] = {
      {"header one byte over 64KiB", header_of_size(65'537), "RTSP header exceeded 64KiB"},
      {"64KiB without terminator", std::string(65'536, 'a'), "RTSP header exceeded 64KiB"},
      {"empty value", "R\r\nContent-Length:\r\n\r\n", "invalid RTSP Content-Length"},
      {"sign", "R\r\nContent-Length: +5\r\n\r\n", "invalid RTSP Content-Length"},
      {"inner space", "R\r\nContent-Length: 1 2\r\n\r\n", "invalid RTSP Content-Length"},
      {"hexadecimal", "R\r\nContent-Length: 1a\r\n\r\n", "invalid RTSP Content-Length"},
      {"beyond u64", "R\r\nContent-Length: 18446744073709551616\r\n\r\n", "RTSP Content-Length overflow"},
      {"conflicting", "R\r\nContent-Length: 3\r\nContent-Length: 4\r\n\r\n",
       "conflicting RTSP Content-Length headers"},
      {"one over the limit", "R\r\nContent-Length: 1001\r\n\r\n",
       "RTSP body length 1001 exceeds configured limit 1000"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(error_of(c.bytes), c.error) << c.name;
  }
}

TEST(FramesClassify, LengthBeyondU64) {
  const std::string bytes = "R\r\nContent-Length: 18446744073709551615\r\n\r\n";
  // The limit is set to the maximum so that the limit check cannot answer first. The value itself
  // fits 64 bits, but adding the 43 header bytes does not.
  EXPECT_EQ(error_of(bytes, UINT64_MAX), "RTSP message length overflow");
}

TEST(FramesClassify, LargestRepresentableBody) {
  // The counterpart to the overflow case: 18446744073709551572 + 43 is exactly UINT64_MAX, the
  // last total that fits.
  const std::string bytes = "R\r\nContent-Length: 18446744073709551572\r\n\r\n";
  EXPECT_EQ(head_of(bytes, UINT64_MAX), (FrameHead{MessageHead{UINT64_MAX}}));
}

TEST(FramesContentLength, AbsentIsZero) {
  auto length = content_length(bytes_of("RTSP/1.0 200 OK\r\nCSeq: 2\r\n\r\n"));
  ASSERT_TRUE(length.ok());
  EXPECT_EQ(*length, 0u);
}
