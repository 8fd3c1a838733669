#include <gtest/gtest.h>

#include <string>

#include "message/response.hpp"

using namespace korvane::rtsp::message;

namespace {

std::span<const std::uint8_t> bytes_of(const std::string& s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

std::string text_of(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

RtspResponse parsed(const std::string& bytes) {
  auto response = parse_response(bytes_of(bytes));
  EXPECT_TRUE(response.ok()) << response.error_text();
  return response.ok() ? *response : RtspResponse{};
}

}  // namespace

TEST(WireParseResponse, WellFormedResponseIsReadStrictly) {
  const auto r = parsed(
      "RTSP/1.0 401 Unauthorized\r\n"
      "CSeq: 3\r\n"
      "WWW-Authenticate: Digest realm=\"cam\", nonce=\"abc\"\r\n"
      "Server: test\r\n"
      "www-authenticate: Basic realm=\"cam\"\r\n"
      "Content-Length: 4\r\n"
      "\r\n"
      "bodyEXTRA");
  EXPECT_EQ(r.status, 401);
  EXPECT_EQ(r.status_text, "401 Unauthorized");
  EXPECT_EQ(r.headers, (HeaderList{{"Content-Length", "4"},
                                   {"CSeq", "3"},
                                   {"Server", "test"},
                                   {"WWW-Authenticate", "Digest realm=\"cam\", nonce=\"abc\", Basic realm=\"cam\""}}));
  EXPECT_EQ(text_of(r.body), "body");
}

TEST(WireParseResponse, StrictReadingUnfoldsContinuationLines) {
  const auto r = parsed("RTSP/1.0 200 OK\r\nCSeq: 1\r\nPublic: OPTIONS,\r\n  DESCRIBE\r\n\r\n");
  EXPECT_EQ(r.headers, (HeaderList{{"CSeq", "1"}, {"Public", "OPTIONS, DESCRIBE"}}));
}

// Each of these is refused by the strict reading and taken by the lenient one: headers
// stay in received order, one per line, and the body is everything behind the header block.
TEST(WireParseResponse, LenientReading) {
  struct Case {
    std::string name, bytes;
    std::uint16_t status;
    std::string status_text;
    HeaderList headers;
    std::string body;
  } cases[] = {
      {"bare LF line ends", "RTSP/1.0 200 OK\nCSeq: 2\nCSeq: 3\nContent-Length: 2\n\nv=0\n", 200, "200 OK",
       {{"CSeq", "2"}, {"CSeq", "3"}, {"Content-Length", "2"}}, "v=0\n"},
      {"bare LF head before a CRLF blank line in the body",
       "RTSP/1.0 200 OK\nCSeq: 4\nContent-Length: 10\n\nv=0\r\n\r\nx\r\n", 200, "200 OK",
       {{"CSeq", "4"}, {"Content-Length", "10"}}, "v=0\r\n\r\nx\r\n"},
      {"no reason phrase", "RTSP/1.0 200\r\nCSeq: 1\r\n\r\n", 200, "200", {{"CSeq", "1"}}, ""},
      {"plus sign and padding", "  RTSP/1.0  +404   Not Found \r\n\r\n", 404, "+404   Not Found", {}, ""},
      {"body shorter than Content-Length", "RTSP/1.0 200 OK\r\nContent-Length: 10\r\n\r\nabc", 200, "200 OK",
       {{"Content-Length", "10"}}, "abc"},
      {"space before a colon", "RTSP/1.0 200 OK\r\nSession : 1234;timeout=60\r\nbare line\r\n\r\n", 200,
       "200 OK", {{"Session", "1234;timeout=60"}}, ""},
      {"invalid UTF-8", "RTSP/1.0 200 \xff\r\nX-Name: caf\xe9\r\n\r\n\xff", 200, "200 \xef\xbf\xbd",
       {{"X-Name", "caf\xef\xbf\xbd"}}, "\xff"},
      {"largest code", "RTSP/2.0 65535 Odd\r\n\r\n", 65'535, "65535 Odd", {}, ""},
  };
  for (const auto& c : cases) {
    const auto r = parsed(c.bytes);
    EXPECT_EQ(r.status, c.status) << c.name;
    EXPECT_EQ(r.status_text, c.status_text) << c.name;
    EXPECT_EQ(r.headers, c.headers) << c.name;
    EXPECT_EQ(text_of(r.body), c.body) << c.name;
  }
}

TEST(WireParseResponse, Errors) {
  struct Case {
    std::string bytes, error;
  } cases[] = {
      {"RTSP/1.0 200 OK\r\nCSeq: 1\r\n", "RTSP response missing header terminator"},
      {"", "RTSP response missing header terminator"},
      {"\r\n\r\nRTSP/1.0 200 OK\r\n\r\n", "RTSP response empty"},
      {"rtsp/1.0 200 OK\r\n\r\n", "expected RTSP response"},
      {"DESCRIBE rtsp://h/ RTSP/1.0\r\nCSeq: 2\r\n\r\n", "expected RTSP response"},
      {std::string("$\x00\x00\x04\r\n\r\n", 8), "expected RTSP response"},
      {"RTSP/1.0 OK 200\r\n\r\n", "invalid RTSP status line: RTSP/1.0 OK 200"},
      {"RTSP/1.0\r\n\r\n", "invalid RTSP status line: RTSP/1.0"},
      {" RTSP/1.0 70000 Big\r\n\r\n", "invalid RTSP status line: RTSP/1.0 70000 Big"},
      {"RTSP/1.0 + Plus\r\n\r\n", "invalid RTSP status line: RTSP/1.0 + Plus"},
      {"RTSP/1.0 -1 Minus\n\n", "invalid RTSP status line: RTSP/1.0 -1 Minus"},
  };
  for (const auto& c : cases) {
    auto response = parse_response(bytes_of(c.bytes));
    ASSERT_FALSE(response.ok()) << c.error;
    EXPECT_EQ(response.error_text(), c.error);
  }
}
