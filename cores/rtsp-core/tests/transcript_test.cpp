/*
 * Feeds raw RTSP text through the redactor and the record builder and compares the results with
 * exact expected strings. The first tests call redact_transcript through a one-line wrapper and
 * look at single header lines, request lines and URLs. The later ones build a whole exchange
 * record with a fixed clock, so the time stamp is as predictable as the other fields. The last
 * test joins both concerns: it plants one marker value wherever a credential can stand and
 * searches the finished record for it.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "message/transcript.hpp"

using namespace korvane::rtsp::message;

namespace {

// The span only views the string, so the string must outlive every use of the result. A temporary
// is fine inside one full expression, as in the calls below.
std::span<const std::uint8_t> bytes_of(const std::string& s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

std::string redacted(const std::string& raw) { return redact_transcript(bytes_of(raw)); }

// 2024-05-01T12:00:07.250Z
const korvane::common::Clock kFixedClock{[] {
  return korvane::common::TimePoint(std::chrono::milliseconds(1'714'564'807'250));
}};

// Fixes the id, the related method and the clock, so a case only states what it varies. Leaving
// out expected_cseq means no comparison is asked for, but a message without CSeq still gets its
// own warning.
RtspMessageSummary record_of(const std::string& raw, std::optional<std::string> expected_cseq = std::nullopt,
                             std::string_view direction = "server -> client") {
  return build_exchange_record("msg-1", direction, bytes_of(raw), "DESCRIBE", std::move(expected_cseq), kFixedClock);
}

// One distinctive text for every planted secret: a single find() then shows whether any of them
// survived.
const std::string kCanary = "canary-pw-7f3a";

}  // namespace

// A secret header is matched by its whole name, without regard to case or to blanks around it, and
// comes back in a fixed spelling with one space after the colon. The line end stays as it was:
// CRLF, LF or none. Folded lines belong to the value and vanish with it, or the digest response on
// the second line would stay readable. A CR without LF is part of the value, so it is replaced
// too.
TEST(TranscriptRedact, SecretHeaderLines) {
  struct Case {
    std::string name, raw, expected;
  } cases[] = {
      {"lower-case name, CRLF kept", "authorization: Basic dXNlcjpwYXNz\r\n", "Authorization: <redacted>\r\n"},
      {"last line without terminator", "CSeq: 1\r\nCookie: a=b", "CSeq: 1\r\nCookie: <redacted>"},
      {"bare LF", "Set-Cookie: sid=1\n", "Set-Cookie: <redacted>\n"},
      {"space before the colon", "X-API-Key : k\r\n", "X-API-Key: <redacted>\r\n"},
      {"space before the name", " Authorization: Digest x\r\n", "Authorization: <redacted>\r\n"},
      {"tab around the name", "\tPROXY-AUTHORIZATION\t:x\r\n", "Proxy-Authorization: <redacted>\r\n"},
      {"folded continuation lines go with it",
       "Authorization: Digest username=\"u\",\r\n  response=\"abc\",\r\n\tnonce=\"n\"\r\nCSeq: 2\r\n\r\n",
       "Authorization: <redacted>\r\nCSeq: 2\r\n\r\n"},
      {"names that only begin like a secret one", "Authorization-Info: x\r\nCookies: y\r\n",
       "Authorization-Info: x\r\nCookies: y\r\n"},
      {"lone CR is no line end", "Cookie: a\r", "Cookie: <redacted>"},
      {"empty input", "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(redacted(c.raw), c.expected) << c.name;
  }
}

TEST(TranscriptRedact, RequestLines) {
  struct Case {
    std::string name, raw, expected;
  } cases[] = {
      {"credentials in the URL", "DESCRIBE rtsp://admin:" + kCanary + "@127.0.0.1:554/cam RTSP/1.0\r\n",
       "DESCRIBE rtsp://127.0.0.1:554/cam RTSP/1.0\r\n"},
      {"lower-case method, wide spacing, secret parameter",
       "  setup   rtsp://127.0.0.1/cam?token=" + kCanary + "&ch=1 \t RTSP/1.0\r\n",
       "setup rtsp://127.0.0.1/cam?token=%3Credacted%3E&ch=1 RTSP/1.0\r\n"},
      {"clean URL keeps its spacing", "PLAY  rtsp://127.0.0.1/cam  RTSP/1.0\r\n",
       "PLAY  rtsp://127.0.0.1/cam  RTSP/1.0\r\n"},
      {"fourth token", "PLAY rtsp://u:p@h/ RTSP/1.0 x\r\n", "PLAY rtsp://u:p@h/ RTSP/1.0 x\r\n"},
      {"unknown method", "REDIRECT rtsp://u:p@h/ RTSP/1.0\r\n", "REDIRECT rtsp://u:p@h/ RTSP/1.0\r\n"},
      {"lower-case version", "PLAY rtsp://u:p@h/ rtsp/1.0\r\n", "PLAY rtsp://u:p@h/ rtsp/1.0\r\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(redacted(c.raw), c.expected) << c.name;
  }
}

// Here just the URL inside the value is replaced, and the header name and the blanks around the
// URL stay as received, unlike the secret headers, whose whole line is rewritten. In RTP-Info a
// url= value ends at the next semicolon or at the end of the line, so seq and rtptime survive and
// a second entry is handled as well.
TEST(TranscriptRedact, UrlsTheServerSendsBack) {
  struct Case {
    std::string name, raw, expected;
  } cases[] = {
      {"Content-Base", "Content-Base: rtsp://admin:" + kCanary + "@127.0.0.1/cam/\r\n",
       "Content-Base: rtsp://127.0.0.1/cam/\r\n"},
      {"Content-Location, spacing kept", "content-location :  rtsp://127.0.0.1/c?pwd=" + kCanary + "  \r\n",
       "content-location :  rtsp://127.0.0.1/c?pwd=%3Credacted%3E  \r\n"},
      {"Location", "Location: rtsp://u:" + kCanary + "@127.0.0.2/other\n", "Location: rtsp://127.0.0.2/other\n"},
      {"clean Location unchanged", "Location: rtsp://127.0.0.2/other\r\n", "Location: rtsp://127.0.0.2/other\r\n"},
      {"RTP-Info, each url= value",
       "RTP-Info: url=rtsp://u:" + kCanary + "@127.0.0.1/cam/track1;seq=1;rtptime=2, url=rtsp://127.0.0.1/"
       "cam/track2?token=" + kCanary + ";seq=3\r\n",
       "RTP-Info: url=rtsp://127.0.0.1/cam/track1;seq=1;rtptime=2, url=rtsp://127.0.0.1/cam/track2?token="
       "%3Credacted%3E;seq=3\r\n"},
      {"SDP control line", "a=control:rtsp://127.0.0.1/cam/trackID=1?token=" + kCanary + "\r\n",
       "a=control:rtsp://127.0.0.1/cam/trackID=1?token=%3Credacted%3E\r\n"},
      {"relative SDP control unchanged", "a=control:trackID=1\r\n", "a=control:trackID=1\r\n"},
      {"RTP-Info, last url= value runs to the end", "RTP-Info: seq=1;url=rtsp://u:" + kCanary + "@h/t \r\n",
       "RTP-Info: seq=1;url=rtsp://h/t \r\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(redacted(c.raw), c.expected) << c.name;
  }
}

TEST(TranscriptRecord, ResponseFields) {
  // The raw text is a temporary that dies with this statement while the fields are read
  // afterwards, so the record must not keep views into its input.
  const auto r = record_of(
      "RTSP/1.0 200 OK\r\n"
      "cseq: 3\r\n"
      "CSeq: 4\r\n"
      "Session: 12345678;timeout=60\r\n"
      "Transport: RTP/AVP/TCP;unicast;interleaved=0-1\r\n"
      "Content-Type: application/sdp\r\n"
      "no colon\r\n"
      "\r\n"
      "0123456789",
      "3");
  EXPECT_EQ(r.id, "msg-1");
  EXPECT_EQ(r.captured_at, "2024-05-01T12:00:07.250Z");
  EXPECT_EQ(r.direction, "server -> client");
  EXPECT_EQ(r.method_or_status, "200 OK");
  // Headers keep their order, their own spelling and their duplicates; the line without a colon is
  // left out.
  EXPECT_EQ(r.headers, (HeaderList{{"cseq", "3"},
                                   {"CSeq", "4"},
                                   {"Session", "12345678;timeout=60"},
                                   {"Transport", "RTP/AVP/TCP;unicast;interleaved=0-1"},
                                   {"Content-Type", "application/sdp"}}));
  // The name is looked up without regard to case and the first match wins: "cseq: 3" beats "CSeq:
  // 4". That is also why the expected value 3 gives no warning below.
  EXPECT_EQ(r.cseq, "3");
  // The whole header value is kept, with its timeout parameter, not just the session id.
  EXPECT_EQ(r.session, "12345678;timeout=60");
  EXPECT_EQ(r.transport, "RTP/AVP/TCP;unicast;interleaved=0-1");
  EXPECT_EQ(r.content_type, "application/sdp");
  EXPECT_EQ(r.related_method, "DESCRIBE");
  EXPECT_TRUE(r.warnings.empty());
  EXPECT_EQ(r.body_length, 10u);
}

// Numbers are compared as text, so 02 does not match 2. A missing header gives its own warning
// first and, if a value was expected, a mismatch warning after it; the vectors are compared in
// order, so swapping the two fails the test.
TEST(TranscriptRecord, CSeqWarnings) {
  struct Case {
    std::string name, raw;
    std::optional<std::string> expected;
    std::vector<std::string> warnings;
  } cases[] = {
      {"matching", "RTSP/1.0 401 Unauthorized\r\nCSeq: 3\r\n\r\n", "3", {}},
      {"different", "RTSP/1.0 401 Unauthorized\r\nCSeq: 3\r\n\r\n", "4", {"CSeq mismatch: expected 4, got 3"}},
      {"compared as text", "RTSP/1.0 200 OK\r\nCSeq: 02\r\n\r\n", "2", {"CSeq mismatch: expected 2, got 02"}},
      {"missing, expected", "RTSP/1.0 200 OK\r\n\r\n", "5",
       {"missing CSeq header", "CSeq mismatch: expected 5, got missing"}},
      {"missing, nothing expected", "RTSP/1.0 200 OK\r\n\r\n", std::nullopt, {"missing CSeq header"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(record_of(c.raw, c.expected).warnings, c.warnings) << c.name;
  }
}

TEST(TranscriptRecord, UnpairedRequest) {
  const std::string raw = "OPTIONS rtsp://127.0.0.1/cam RTSP/1.0\r\nUser-Agent: k\r\n\r\n";
  // This entry point takes no related method, and the record leaves that field empty rather than
  // guessing it from the request line.
  const auto r = build_exchange_record_unpaired("m", "client -> server", bytes_of(raw), std::nullopt, kFixedClock);
  EXPECT_EQ(r.method_or_status, "OPTIONS");
  EXPECT_EQ(r.warnings, std::vector<std::string>{"missing CSeq header"});
  EXPECT_EQ(r.related_method, std::nullopt);
  EXPECT_EQ(r.body_length, 0u);
}

// A status line yields what follows its first space, inner spaces included; a request line yields
// its first word, and a line without a space is taken whole. The body starts after the first blank
// line, whichever line end is used: with a bare-LF head, "v=0\r\n\r\nx" is all body, 3+2+2+1 = 8
// bytes. Without a blank line the body length is 0.
TEST(TranscriptRecord, FirstLineAndBody) {
  struct Case {
    std::string name, raw, method_or_status;
    std::uint64_t body_length;
  } cases[] = {
      {"status line without space", "RTSP/1.0\r\nCSeq: 1\r\n\r\n", "RTSP/1.0", 0},
      {"reason kept untrimmed inside", "RTSP/1.0 404  Not  Found\r\n\r\n", "404  Not  Found", 0},
      {"request line without space", "TEARDOWN\r\n\r\n", "TEARDOWN", 0},
      {"empty first line", "\r\nCSeq: 1\r\n\r\n", "", 0},
      {"bare LF framing", "RTSP/1.0 200 OK\nCSeq: 1\n\nabc\n", "200 OK", 4},
      {"bare LF head, CRLF blank line in body", "RTSP/1.0 200 OK\nCSeq: 1\n\nv=0\r\n\r\nx", "200 OK", 8},
      {"no blank line", "RTSP/1.0 200 OK\r\nCSeq: 1\r\nabc", "200 OK", 0},
      {"invalid byte counts as U+FFFD", "RTSP/1.0 200 OK\r\n\r\n\xff", "200 OK", 3},
  };
  for (const auto& c : cases) {
    const auto r = record_of(c.raw);
    EXPECT_EQ(r.method_or_status, c.method_or_status) << c.name;
    // The length is that of the decoded text, not of the bytes received: one invalid byte becomes
    // U+FFFD, which takes three bytes in UTF-8.
    EXPECT_EQ(r.body_length, c.body_length) << c.name;
  }
  EXPECT_EQ(record_of("RTSP/1.0 200 OK\nCSeq: 7\nSession: 1\n\nx").headers,
            (HeaderList{{"CSeq", "7"}, {"Session", "1"}}));
}

TEST(TranscriptRecord, NoSecretReachesAnyField) {
  const std::string request =
      "DESCRIBE rtsp://admin:" + kCanary + "@127.0.0.1:8554/cam?token=" + kCanary + " RTSP/1.0\r\n"
      "CSeq: 2\r\n"
      "Authorization : Digest username=\"admin\", response=\"" + kCanary + "\",\r\n"
      "  cnonce=\"" + kCanary + "\"\r\n"
      "Proxy-Authorization: Basic " + kCanary + "\r\n"
      "Cookie: s=" + kCanary + "\r\n"
      "x-api-key: " + kCanary + "\r\n"
      "\r\n";
  const std::string response =
      "RTSP/1.0 200 OK\r\n"
      "CSeq: 2\r\n"
      "Set-Cookie: s=" + kCanary + "\r\n"
      "Content-Base: rtsp://admin:" + kCanary + "@127.0.0.1:8554/cam/\r\n"
      "Location: rtsp://127.0.0.1/?password=" + kCanary + "\r\n"
      "RTP-Info: url=rtsp://admin:" + kCanary + "@127.0.0.1/cam/t1;seq=1\r\n"
      "\r\n";
  for (const auto& raw : {request, response}) {
    const auto r = record_of(raw, "2", raw == request ? "client -> server" : "server -> client");
    // The fields are joined by hand, so a text field added to the record is not covered until it
    // is added here. Headers and warnings follow below because they are lists.
    std::string everything = r.id + r.captured_at + r.direction + r.method_or_status + r.raw_redacted +
                             r.cseq.value_or("") + r.session.value_or("") + r.transport.value_or("") +
                             r.content_type.value_or("") + r.related_method.value_or("");
    for (const auto& [name, value] : r.headers) everything += name + value;
    for (const auto& warning : r.warnings) everything += warning;
    EXPECT_EQ(everything.find(kCanary), std::string::npos) << r.raw_redacted;
  }
  const auto r = record_of(request, "2", "client -> server");
  // A request that merely lost its headers would pass the search above, so this checks that they
  // are still there, under their fixed names and with the value replaced.
  EXPECT_EQ(r.headers, (HeaderList{{"CSeq", "2"},
                                   {"Authorization", "<redacted>"},
                                   {"Proxy-Authorization", "<redacted>"},
                                   {"Cookie", "<redacted>"},
                                   {"X-API-Key", "<redacted>"}}));
}
