#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "model/sanitized_url.hpp"

namespace {

using korvane::rtsp::model::percent_decode;
using korvane::rtsp::model::sanitize_url;
using korvane::rtsp::model::SanitizedUrl;
using korvane::rtsp::model::split_url_credentials;

constexpr const char* kCanary = "Canary-7f3e";

struct SplitCase {
  const char* name;
  std::string input;
  std::string url;
  std::optional<std::string> username;
  std::optional<std::string> password;
};

// A text that yields no credentials.
struct TextCase {
  const char* name;
  std::string input;
  std::string url;
};

void check(const SplitCase& c) {
  SCOPED_TRACE(c.name);
  const auto result = split_url_credentials(c.input);
  EXPECT_EQ(result.url, c.url);
  EXPECT_EQ(result.username, c.username);
  EXPECT_EQ(result.password, c.password);
  EXPECT_EQ(sanitize_url(c.input), c.url);
  EXPECT_EQ(result.url.find(kCanary), std::string::npos);
}

void check(const TextCase& c) { check(SplitCase{c.name, c.input, c.url, std::nullopt, std::nullopt}); }

TEST(SplitUrlCredentials, TakesUserinfoOutOfParsedUrls) {
  const SplitCase cases[] = {
      {"user and password", "rtsp://admin:Canary-7f3e@10.0.0.5:554/live", "rtsp://10.0.0.5:554/live", "admin",
       kCanary},
      {"escaped @ and : come out plain", "rtsp://a%40b:x%3ACanary-7f3e%40@cam/s", "rtsp://cam/s", "a@b",
       "x:Canary-7f3e@"},
      {"escaped UTF-8 is decoded", "rtsp://caf%C3%A9:p%FFw@cam/", "rtsp://cam/", "caf\xC3\xA9", "p\xEF\xBF\xBDw"},
      {"user name only", "rtsp://admin@cam/live", "rtsp://cam/live", "admin", std::nullopt},
      {"empty password after ':'", "rtsp://admin:@cam/live", "rtsp://cam/live", "admin", std::nullopt},
      {"password only", "rtsp://:Canary-7f3e@cam/live", "rtsp://cam/live", std::nullopt, kCanary},
      {"empty userinfo", "rtsp://@cam/live", "rtsp://cam/live", std::nullopt, std::nullopt},
      {"last '@' ends the userinfo", "rtsp://user:pa@ss@cam/", "rtsp://cam/", "user", "pa@ss"},
      {"special scheme without slashes", "http:admin:Canary-7f3e@example.com/x", "http://example.com/x", "admin",
       kCanary},
      {"no userinfo", "rtsp://cam/live", "rtsp://cam/live", std::nullopt, std::nullopt},
      {"port stays, scheme and IPv6 normalised", "RTSP://u:p@[2001:DB8:0:0:0:0:0:1]:554/a",
       "rtsp://[2001:db8::1]:554/a", "u", "p"},
      {"empty text", "", "", std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) check(c);
}

TEST(SplitUrlCredentials, RedactsSecretQueryValues) {
  const TextCase cases[] = {
      {"any letter case, name kept", "rtsp://cam/s?Token=Canary-7f3e&PASSWORD=Canary-7f3e&x=1",
       "rtsp://cam/s?Token=%3Credacted%3E&PASSWORD=%3Credacted%3E&x=1"},
      {"every secret name", "rtsp://c/?token=a&access_token=a&auth=a&key=a&apikey=a&api_key=a&password=a",
       "rtsp://c/?token=%3Credacted%3E&access_token=%3Credacted%3E&auth=%3Credacted%3E&key=%3Credacted%3E"
       "&apikey=%3Credacted%3E&api_key=%3Credacted%3E&password=%3Credacted%3E"},
      {"every secret name, continued", "rtsp://c/?pass=a&pwd=a&secret=a&sig=a&signature=a&user=a&username=a",
       "rtsp://c/?pass=%3Credacted%3E&pwd=%3Credacted%3E&secret=%3Credacted%3E&sig=%3Credacted%3E"
       "&signature=%3Credacted%3E&user=%3Credacted%3E&username=%3Credacted%3E"},
      {"whole names only", "rtsp://cam/s?tokens=a&my_token=b&passcode=c", "rtsp://cam/s?tokens=a&my_token=b&passcode=c"},
      {"empty value and bare name stay", "rtsp://cam/s?token=&password", "rtsp://cam/s?token=&password"},
      {"order, every '&' and empty pieces stay", "rtsp://cam/s?&token=a&&sig=b&",
       "rtsp://cam/s?&token=%3Credacted%3E&&sig=%3Credacted%3E&"},
      {"value after the first '='", "rtsp://cam/s?key=a=b", "rtsp://cam/s?key=%3Credacted%3E"},
      {"untouched query keeps the parser's text", "rtsp://cam/s?a=%zz&b='x'", "rtsp://cam/s?a=%zz&b='x'"},
      {"empty query stays", "rtsp://cam/s?", "rtsp://cam/s?"},
      {"no query gets none", "rtsp://cam/s", "rtsp://cam/s"},
      {"fragment stays and is not examined", "rtsp://cam/s?a=1#token=abc", "rtsp://cam/s?a=1#token=abc"},
      {"leading '?' of the query kept", "rtsp://cam/s??a=1&token=b", "rtsp://cam/s??a=1&token=%3Credacted%3E"},
      {"special query set", "http://h/?token=a&b='x'", "http://h/?token=%3Credacted%3E&b=%27x%27"},
  };
  for (const auto& c : cases) check(c);
}

TEST(SplitUrlCredentials, FallsBackForTextsThatDoNotParse) {
  const TextCase cases[] = {
      {"userinfo behind :// goes", "rtsp://admin:Canary-7f3e@[::1/live", "rtsp://[::1/live"},
      {"last '@' of the authority", "rtsp://a@b:Canary-7f3e@ho st/x", "rtsp://ho st/x"},
      {"'@' behind the first '/' stays", "rtsp://ho st/a@b", "rtsp://ho st/a@b"},
      {"'@' behind '?' stays", "rtsp://ho st?x=a@b", "rtsp://ho st?x=a@b"},
      {"'@' behind '#' stays", "rtsp://ho st#a@b", "rtsp://ho st#a@b"},
      {"secret value gets the plain marker", "rtsp://ho st/s?Token=Canary-7f3e&x=1#f?pwd=z",
       "rtsp://ho st/s?Token=<redacted>&x=1#f?pwd=z"},
      {"nothing else changes", "  RTSP://Ho St:99999/%41?a=b  ", "  RTSP://Ho St:99999/%41?a=b  "},
      {"plain words", "not a url", "not a url"},
  };
  for (const auto& c : cases) check(c);
}

// Rule for texts without "://": an '@' before the first '/', '?' or '#' marks everything
// up to the last such '@' as userinfo, with or without a ':' in it, and that part goes.
// Such a text is never taken as a URL (with the user name as scheme it may even parse),
// so no credentials come out of it.
TEST(SplitUrlCredentials, DropsUserinfoTypedWithoutAScheme) {
  const TextCase cases[] = {
      {"user and password", "admin:Canary-7f3e@10.0.0.5/stream", "10.0.0.5/stream"},
      {"user name that cannot be a scheme", "admin_1:Canary-7f3e@10.0.0.5:554/stream", "10.0.0.5:554/stream"},
      {"user name without ':'", "bob@cam.local/live", "cam.local/live"},
      {"scheme without slashes", "rtsp:admin:Canary-7f3e@cam/live", "cam/live"},
      {"query still redacted", "u:Canary-7f3e@cam/s?token=Canary-7f3e", "cam/s?token=<redacted>"},
      {"'@' behind '/' stays", "cam/live@2x", "cam/live@2x"},
      {"'@' behind '?' stays", "cam?mail=a@b", "cam?mail=a@b"},
      {"no '@'", "10.0.0.5:554/stream", "10.0.0.5:554/stream"},
  };
  for (const auto& c : cases) check(c);
}

TEST(PercentDecode, DecodesEscapesAndKeepsTheRest) {
  const struct {
    std::string in, out;
  } cases[] = {
      {"%41%42", "AB"},     {"%c3%a9", "\xC3\xA9"}, {"%FF", "\xEF\xBF\xBD"}, {"a%4", "a%4"},
      {"%zz", "%zz"},       {"a+b", "a+b"},         {"%", "%"},              {"%%41", "%A"},
      {"100%25", "100%"},   {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(percent_decode(c.in), c.out) << c.in;
}

}  // namespace
