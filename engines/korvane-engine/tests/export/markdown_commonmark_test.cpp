// The Markdown report read back through a real CommonMark renderer (Debian's cmark): texts a
// camera sent (reason phrase, Server header, SDP session name, attributes, codec, fmtp and
// control, Transport) and the capture's own file name show as written, and none of them
// becomes a link, an image, emphasis or a code span of its own.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "../replay/pcap_writer.hpp"
#include "backend/export/markdown_report.hpp"
#include "backend/export/markdown_text.hpp"
#include "backend/export/summary_prompt.hpp"
#include "backend/replay/capture_replay.hpp"
#include "domain/samples/sample_sessions.hpp"
#include "testing/commonmark.hpp"

namespace korvane::backend::exports {
namespace {

using replay::testing::interleaved;
using replay::testing::PcapWriter;
using replay::testing::rtp;
using replay::testing::to_bytes;

constexpr std::uint8_t kClient = 2;
constexpr std::uint8_t kServer = 9;
constexpr std::uint16_t kClientPort = 50000;
constexpr std::uint16_t kRtsp = 554;

std::size_t occurrences(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
  return count;
}

// A camera that puts `text` wherever it writes text of its own, and a capture named after it;
// PLAY is refused with it as reason phrase.
domain::StreamSession replayed_camera_saying(const std::string& text) {
  PcapWriter w;
  std::uint64_t t = 1'700'000'000'000'000;
  auto c2s = [&](const std::string& m) { w.tcp(t += 1000, kClient, kClientPort, kServer, kRtsp, to_bytes(m)); };
  auto s2c = [&](const std::string& m) { w.tcp(t += 1000, kServer, kRtsp, kClient, kClientPort, to_bytes(m)); };
  const std::string sdp = "v=0\r\no=- 1 1 IN IP4 10.0.0.9\r\ns=" + text + "\r\ni=" + text + "\r\nt=0 0\r\na=tool:" +
                          text + "\r\nm=video 0 RTP/AVP 96\r\na=rtpmap:96 H264 " + text +
                          "/90000\r\na=fmtp:96 packetization-mode=1;x=" + text + "\r\na=control:" + text + "\r\n";
  c2s("OPTIONS rtsp://10.0.0.9/cam RTSP/1.0\r\nCSeq: 1\r\n\r\n");
  s2c("RTSP/1.0 200 OK\r\nCSeq: 1\r\nServer: " + text + "\r\n\r\n");
  c2s("DESCRIBE rtsp://10.0.0.9/cam RTSP/1.0\r\nCSeq: 2\r\n\r\n");
  s2c("RTSP/1.0 200 OK\r\nCSeq: 2\r\nServer: " + text +
      "\r\nContent-Base: rtsp://10.0.0.9/cam/\r\nContent-Type: application/sdp\r\nContent-Length: " +
      std::to_string(sdp.size()) + "\r\n\r\n" + sdp);
  c2s("SETUP rtsp://10.0.0.9/cam/track1 RTSP/1.0\r\nCSeq: 3\r\nTransport: RTP/AVP/TCP;unicast;interleaved=0-1\r\n\r\n");
  s2c("RTSP/1.0 200 OK\r\nCSeq: 3\r\nTransport: RTP/AVP/TCP;unicast;interleaved=0-1;x=" + text +
      "\r\nSession: 42\r\n\r\n");
  c2s("PLAY rtsp://10.0.0.9/cam/ RTSP/1.0\r\nCSeq: 4\r\nSession: 42\r\n\r\n");
  s2c("RTSP/1.0 454 " + text + "\r\nCSeq: 4\r\nServer: " + text + "\r\n\r\n");
  w.tcp(t += 1000, kServer, kRtsp, kClient, kClientPort, interleaved(0, rtp(96, 1, 3000, {0x65, 0x88, 0x84})));
  auto session = replay::replay_capture(text + ".pcap", w.bytes());
  EXPECT_TRUE(session.ok()) << session.error_text();
  return std::move(*session);
}

TEST(MarkdownCommonMark, CameraTextsRenderAsWrittenAndNeverAsMarkup) {
  if (auto missing = testing::commonmark_missing()) GTEST_SKIP() << *missing;
  const std::string hostile[] = {
      "[c](javascript:alert(5)) ![i](http://host/t.png)",
      "<a href=\"javascript:alert(6)\">x</a><img src=http://host/p.png>",
      "<http://host/t.png> <javascript:alert(5)> &lt;b&gt; &#x3C;",
      "`[c](javascript:alert(5))` ``![i](http://host/t.png)`` *e* __s__ ~~d~~ | t |",
      "\\[c\\](javascript:alert(5)) \\![i](http://host/t.png) tail\\",
      "# h - l 1. x > q ``` ~~~ --- [r]: http://host/t.png [r] _u_ a_b_c_ *_e_*",
  };
  for (const std::string& text : hostile) {
    SCOPED_TRACE(text);
    const domain::StreamSession session = replayed_camera_saying(text);
    const std::string report = render_markdown_report(session, domain::samples::baseline_sample());
    const auto html = testing::render_commonmark(report);
    ASSERT_TRUE(html);
    for (const char* markup : {"<a ", "<img", "<script", "<em>", "href=\"javascript"}) {
      EXPECT_THAT(*html, ::testing::Not(::testing::HasSubstr(markup))) << report;
    }
    // Every place where the plain summary holds the camera's words, the rendered page shows
    // them as they are: in the handshake's reason phrase, the PLAY finding, the verdict.
    const std::size_t shown = occurrences(ai_context_prompt(session), text);
    EXPECT_GE(shown, 3u) << ai_context_prompt(session);
    EXPECT_GE(occurrences(*html, testing::commonmark_html_text(text)), shown) << report << *html;
  }
}

// Camera texts that hold line breaks (a session file, a replayed header folded over lines)
// cannot start a line of their own: no heading, list, quote, fence or table comes of them,
// inside a code span or outside one.
TEST(MarkdownCommonMark, LineStartsInCameraTextsStayText) {
  if (auto missing = testing::commonmark_missing()) GTEST_SKIP() << *missing;
  const std::string text = "x\n# h\n- l\n1. n\n> q\n```\n| a | b |\n| - | - |\n    [c](javascript:alert(5))";
  domain::StreamSession session = domain::samples::field_sample();
  session.handshake.at(1).summary = text;
  session.sdp_tracks.at(0).fmtp = text;
  const auto html = testing::render_commonmark(render_markdown_report(session, std::nullopt));
  ASSERT_TRUE(html);
  for (const char* block : {"<h1>h", "<blockquote>", "<ol", "<table", "<a ", "<pre><code>[c]"}) {
    EXPECT_THAT(*html, ::testing::Not(::testing::HasSubstr(block))) << *html;
  }
  const std::string one_line = "x # h - l 1. n &gt; q ``` | a | b | | - | - |     [c](javascript:alert(5))";
  EXPECT_GE(occurrences(*html, one_line), 2u) << *html;
}

TEST(MarkdownCommonMark, InertTextAndCodeSpans) {
  EXPECT_EQ(markdown_inert_text("[c](javascript:x) ![i](u)"), "\\[c\\](javascript:x) \\!\\[i\\](u)");
  EXPECT_EQ(markdown_inert_text("`a` *b* _c_ ~d~ e|f \\"), "\\`a\\` \\*b\\* \\_c\\_ \\~d\\~ e\\|f \\\\");
  EXPECT_EQ(markdown_inert_text("a\r\nb\nc\rd"), "a b c d");
  EXPECT_EQ(markdown_inert_text("server_port x__y _a a_ 1_ _"), "server_port x__y \\_a a\\_ 1\\_ \\_");
  EXPECT_EQ(markdown_code_span("a\n# b"), "`a # b`");
}

}  // namespace
}  // namespace korvane::backend::exports
