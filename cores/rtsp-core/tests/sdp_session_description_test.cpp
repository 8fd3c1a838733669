/*
 * Feeds SDP text to parse_session_description and checks either the parsed session or the exact
 * text of the one error it returns. Accepted bodies are checked for their session attributes and
 * media sections. Rejected bodies sit in a table, most of them built from a shared valid head, so
 * that the appended lines cause the failure and its line number can be worked out.
 */
#include <gtest/gtest.h>

#include <string>

#include "sdp/session_description.hpp"

namespace korvane::rtsp::sdp {
namespace {

constexpr std::string_view kHead = "v=0\r\no=- 1 1 IN IP4 127.0.0.1\r\ns=cam\r\nt=0 0\r\n";

TEST(SessionDescription, YieldsMediaSectionsWithFormatsAndAttributes) {
  // Gathers awkward but accepted forms: a port with a count (5004/2), a media line that stops
  // after the protocol, two spaces before a format, a bare line feed and a byte that is not valid
  // UTF-8.
  const std::string body = std::string(kHead) +
                           "a=control:*\r\n"
                           "m=video 0 RTP/AVP 96 97\r\n"
                           "c=IN IP4 0.0.0.0\r\n"
                           "b=AS:512\r\n"
                           "a=rtpmap:96 H264/90000\r\n"
                           "a=recvonly\r\n"
                           "a=control:\r\n"
                           "m=audio 5004/2 RTP/AVP\r\n"
                           "m=application 0 RTP/AVP  107\n"
                           "a=x-onvif:\xFFtrack\r\n";
  auto parsed = parse_session_description(body);
  ASSERT_TRUE(parsed.ok()) << parsed.error_text();
  ASSERT_EQ(parsed->session_attributes.size(), 1u);
  EXPECT_EQ(parsed->session_attributes[0].name, "control");
  EXPECT_EQ(parsed->session_attributes[0].value, "*");
  const auto& sections = parsed->media_sections;
  ASSERT_EQ(sections.size(), 3u);
  EXPECT_EQ(sections[0].media, "video");
  EXPECT_EQ(sections[0].formats, "96 97");
  ASSERT_EQ(sections[0].attributes.size(), 3u);
  EXPECT_EQ(sections[0].attributes[0].name, "rtpmap");
  EXPECT_EQ(sections[0].attributes[0].value, "96 H264/90000");
  EXPECT_EQ(sections[0].attributes[1].name, "recvonly");
  // An attribute without a colon has no value at all, while "a=control:" below has an empty one;
  // the two must stay distinct.
  EXPECT_EQ(sections[0].attributes[1].value, std::nullopt);
  EXPECT_EQ(sections[0].attributes[2].value, "");
  EXPECT_EQ(sections[1].media, "audio");
  EXPECT_EQ(sections[1].formats, "");
  EXPECT_EQ(sections[2].formats, "107");
  ASSERT_EQ(sections[2].attributes.size(), 1u);
  // In an attribute value the bad byte 0xFF is replaced by U+FFFD (EF BF BD). In an attribute name
  // or a format list a bad byte fails the parse, as the error table shows.
  EXPECT_EQ(sections[2].attributes[0].value, "\xEF\xBF\xBDtrack");
}

TEST(SessionDescription, PassesOverEmptyLinesAndAcceptsBareLineFeeds) {
  // The session name may be empty and the t= line may be absent, but the s= line itself must be
  // there.
  auto parsed = parse_session_description("\nv=0\no=- 1 1 IN IP4 h\n\ns=\nm=video 0 RTP/AVP 96\n\n");
  ASSERT_TRUE(parsed.ok()) << parsed.error_text();
  EXPECT_EQ(parsed->media_sections.size(), 1u);
}

struct ErrorCase {
  std::string body;
  std::string error;
};

TEST(SessionDescription, DescribesTheFirstProblem) {
  const std::string head(kHead);
  const ErrorCase cases[] = {
      {"", "No version line"},
      {"<html><body>Not Found</body></html>",
       "Invalid formatted line 1: \"Line not in <type>=<value> format\""},
      {"RTSP/1.0 200 OK\r\n", "Invalid formatted line 1: \"Line not in <type>=<value> format\""},
      {"v=1\r\n", "Invalid version at line 1: 1"},
      {"v=0\r1\xFF\r\n", "Invalid version at line 1: 0\\x0D1\xEF\xBF\xBD"},
      {"v=0\r\nv=0\r\n", "Multiple versions in line 2"},
      {"o=- 1 1 IN IP4 h\r\ns=x\r\n", "No version line"},
      {"v=0\r\ns=x\r\n", "No origin line"},
      {"v=0\r\no=- 1 1 IN IP4 h\r\n", "No session-name line"},
      {"v=0\r\no=- 1 1 IN IP4 h\r\nm=video 0 RTP/AVP 96\r\ns=x\r\n", "No session-name line"},
      {head + "o=- 1 1 IN IP4 h\r\n", "Multiple origins in line 5"},
      {head + "s=again\r\n", "Multiple session-names in line 5"},
      {head + "i=a\r\ni=b\r\n", "Multiple session-information in line 6"},
      {head + "u=a\r\nu=b\r\n", "Multiple URIs in line 6"},
      {head + "c=IN IP4 h\r\nc=IN IP4 h\r\n", "Multiple connections in line 6"},
      {head + "z=0 0\r\nz=0 0\r\n", "Multiple zones in line 6"},
      {head + "k=clear:x\r\nk=clear:y\r\n", "Multiple keys in line 6"},
      {head + "m=video 0 RTP/AVP 96\r\ni=a\r\ni=b\r\n", "Multiple media titles in line 7"},
      {head + "m=video 0 RTP/AVP 96\r\nk=prompt\r\nk=prompt\r\n", "Multiple keys in line 7"},
      {head + "x=unknown\r\n", "Unexpected line 5 starting with 'x'"},
      {head + "m=video 0 RTP/AVP 96\r\nt=0 0\r\n", "Unexpected line 6 starting with 't'"},
      {head + "\x01=x\r\n", "Unexpected line 5 starting with '\\x01'"},
      {"v=0\r\no=- 1 1 IN IP4\r\n", "Missing field unicast-address in line 2"},
      {"v=0\r\no=- 1 1 IN IP4 h extra\r\n", "Field unicast-address in line 2 has trailing data"},
      {"v=0\r\no=- 1 1 IN IP4 h\xFF\r\n", "Invalid field encoding in line 2 at unicast-address"},
      {head + "c=IN IP4\r\n", "Missing field connection-address in line 5"},
      {head + "t=now 0\r\n", "Invalid field formatting in line 5 at start-time"},
      {head + "m=video\r\n", "Missing field port in line 5"},
      {head + "m=video 0\r\n", "Missing field proto in line 5"},
      {head + "m=video x RTP/AVP 96\r\n", "Invalid field formatting in line 5 at port"},
      {head + "m=video 5004/ RTP/AVP 96\r\n", "Invalid field formatting in line 5 at port"},
      {head + "m=vid(eo 0 RTP/AVP 96\r\n", "Invalid field formatting in line 5 at media"},
      {head + "m=video 0 RTP/AVP 9\xC3\r\n", "Invalid field encoding in line 5 at fmt"},
      {head + "a=:x\r\n", "Missing field attribute in line 5"},
      {head + "a=x-caf\xC3:x\r\n", "Invalid field encoding in line 5 at attribute"},
      {head + "a=con trol:x\r\n", "Invalid field formatting in line 5 at attribute"},
      {head + "a\r\n", "Invalid formatted line 5: \"Line not in <type>=<value> format\""},
  };
  for (const auto& c : cases) {
    auto parsed = parse_session_description(c.body);
    ASSERT_FALSE(parsed.ok()) << c.body;
    EXPECT_EQ(parsed.error_text(), c.error) << c.body;
  }
}

}  // namespace
}  // namespace korvane::rtsp::sdp
