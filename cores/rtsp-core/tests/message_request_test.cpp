#include <gtest/gtest.h>

#include <string>

#include "message/header_list.hpp"
#include "message/request.hpp"

using namespace korvane::rtsp::message;

TEST(WireRenderRequest, RequestLineHeadersInOrderAndEmptyLine) {
  auto text = render_request("SETUP", "rtsp://127.0.0.1:8554/cam/trackID=0",
                             {{"CSeq", "3"}, {"Transport", "RTP/AVP/TCP;unicast;interleaved=0-1"}, {"CSeq", "x"}});
  ASSERT_TRUE(text.ok());
  EXPECT_EQ(*text,
            "SETUP rtsp://127.0.0.1:8554/cam/trackID=0 RTSP/1.0\r\n"
            "CSeq: 3\r\n"
            "Transport: RTP/AVP/TCP;unicast;interleaved=0-1\r\n"
            "CSeq: x\r\n"
            "\r\n");
}

TEST(WireRenderRequest, NoHeaders) {
  auto text = render_request("OPTIONS", "*", {});
  ASSERT_TRUE(text.ok());
  EXPECT_EQ(*text, "OPTIONS * RTSP/1.0\r\n\r\n");
}

TEST(WireRenderRequest, RefusesLineBreakingCharactersWithoutEchoingValues) {
  const std::string canary = "canary-pw-7f3a";
  struct Case {
    std::string method, url;
    HeaderList headers;
    std::string error;
  } cases[] = {
      {"DESCRIBE\r\nX: 1", "rtsp://h/", {}, "RTSP request method contains a control character"},
      {"DESCRIBE", "rtsp://h/" + canary + "\n", {}, "RTSP request URL contains a control character"},
      {"DESCRIBE", std::string("rtsp://h/\0", 10), {}, "RTSP request URL contains a control character"},
      {"DESCRIBE", "rtsp://h/", {{"CSeq", "2"}, {"X-\r" + canary, "1"}},
       "RTSP request header name contains a control character"},
      {"DESCRIBE", "rtsp://h/", {{"Authorization", "Basic " + canary + "\r\nCSeq: 9"}},
       "RTSP request header `Authorization` contains a control character"},
      {"DESCRIBE", "rtsp://h/", {{"User-Agent", std::string("a\0b", 3)}},
       "RTSP request header `User-Agent` contains a control character"},
  };
  for (const auto& c : cases) {
    auto text = render_request(c.method, c.url, c.headers);
    ASSERT_FALSE(text.ok()) << c.error;
    EXPECT_EQ(text.error_text(), c.error);
    EXPECT_EQ(text.error_text().find(canary), std::string::npos);
  }
}

TEST(WireRenderRequest, TabsAndOtherBytesPassUnchanged) {
  auto text = render_request("GET_PARAMETER", "rtsp://h/caf\xc3\xa9", {{"X-Note", "a\tb"}});
  ASSERT_TRUE(text.ok());
  EXPECT_EQ(*text, "GET_PARAMETER rtsp://h/caf\xc3\xa9 RTSP/1.0\r\nX-Note: a\tb\r\n\r\n");
}

TEST(WireRenderRequest, SpacesAndControlBytesInTheUrlGoOutPercentEncoded) {
  // An absolute SDP control is sent as the camera wrote it; a space in it must not end the URL.
  auto text = render_request("SETUP", "rtsp://h/track 1 RTSP/1.0%0D%0AEvil: yes\t\x01\x7f", {{"CSeq", "4"}});
  ASSERT_TRUE(text.ok());
  EXPECT_EQ(*text, "SETUP rtsp://h/track%201%20RTSP/1.0%0D%0AEvil:%20yes%09%01%7F RTSP/1.0\r\nCSeq: 4\r\n\r\n");
}

TEST(WireHeaderLookup, FoldsAsciiCaseOnly) {
  const HeaderList headers = {{"CSeq", "2"},
                              {"WWW-Authenticate", "Digest realm=\"a\""},
                              {"www-authenticate", "Basic realm=\"a\""},
                              {"Session ", "trailing space in name"},
                              {"\xc3\x89t\xc3\xa9", "accented"}};
  EXPECT_EQ(header_value(headers, "cseq"), "2");
  EXPECT_EQ(header_value(headers, "WWW-AUTHENTICATE"), "Digest realm=\"a\"");
  EXPECT_EQ(header_value(headers, "Session"), std::nullopt);
  EXPECT_EQ(header_value(headers, "CSeq "), std::nullopt);
  EXPECT_EQ(header_value(headers, "\xc3\xa9t\xc3\xa9"), std::nullopt);
  EXPECT_EQ(header_values(headers, "Www-Authenticate"),
            (std::vector<std::string_view>{"Digest realm=\"a\"", "Basic realm=\"a\""}));
  EXPECT_TRUE(header_values(headers, "Transport").empty());
}

TEST(WireHeaderLines, SplitAtFirstColonAndTrimmed) {
  const std::vector<std::string_view> lines = {
      "Session : 12345678;timeout=60",
      "no colon here",
      "Content-Base:\trtsp://h/cam/ ",
      " folded: continuation",
      ":",
      "X-Empty:",
      "Date: Mon, 01 Jan 2024 10:00:00 GMT",
  };
  EXPECT_EQ(parse_header_lines(lines), (HeaderList{{"Session", "12345678;timeout=60"},
                                                  {"Content-Base", "rtsp://h/cam/"},
                                                  {"folded", "continuation"},
                                                  {"", ""},
                                                  {"X-Empty", ""},
                                                  {"Date", "Mon, 01 Jan 2024 10:00:00 GMT"}}));
}
