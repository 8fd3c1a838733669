// A message body of millions of short lines (a DESCRIBE answer may carry up to 16 MiB) is
// redacted in one pass: the work must not grow per line beyond a few comparisons, so no
// allocation may be made per line.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <span>
#include <string>

#include "message/transcript.hpp"

namespace {

// Counted only on the thread that asks, only while it asks.
thread_local bool counting = false;
std::atomic<std::size_t> allocations{0};

}  // namespace

void* operator new(std::size_t size) {
  if (counting) ++allocations;
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

std::string answer_with_body(std::string_view line, std::size_t body_bytes) {
  std::string body;
  body.reserve(body_bytes);
  while (body.size() + line.size() <= body_bytes) body += line;
  body.resize(body_bytes, 'x');
  return "RTSP/1.0 200 OK\r\nCSeq: 2\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

TEST(TranscriptScale, ABodyOfManyLinesIsRedactedWithoutAnAllocationPerLine) {
  constexpr std::size_t kBody = 2 * 1024 * 1024 - 1;
  for (const std::string_view line : {std::string_view("a\r\n"), std::string_view("\n"),
                                      std::string_view("PLAYING a b\r\n"), std::string_view("x: y\n")}) {
    const std::string message = answer_with_body(line, kBody);
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(message.data()), message.size());
    allocations = 0;
    counting = true;
    const std::string redacted = korvane::rtsp::message::redact_transcript(bytes);
    counting = false;
    EXPECT_EQ(redacted, message);
    // The decoded text and the output; the lines number in the hundreds of thousands.
    EXPECT_LT(allocations.load(), 16u) << "line " << line;
  }
}

TEST(TranscriptScale, RequestLinesInsideABodyAreStillCleaned) {
  const std::string message = "RTSP/1.0 200 OK\r\nCSeq: 2\r\n\r\n" + std::string(100000, '\n') +
                              "  play   rtsp://u:canary-77@h/x?token=canary-78 RTSP/1.0\r\n";
  const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(message.data()), message.size());
  const std::string redacted = korvane::rtsp::message::redact_transcript(bytes);
  EXPECT_EQ(redacted.find("canary"), std::string::npos);
  EXPECT_TRUE(redacted.ends_with("\nplay rtsp://h/x?token=%3Credacted%3E RTSP/1.0\r\n")) << redacted.substr(redacted.size() - 80);
}

}  // namespace
