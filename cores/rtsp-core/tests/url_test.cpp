#include <gtest/gtest.h>

#include <string>

#include "url/url.hpp"

namespace {

using korvane::url::Url;

TEST(Url, ReportsEachFailureWithItsText) {
  const struct {
    std::string input, base, error;
  } cases[] = {
      {"http://user@/", "", "empty host"},
      {"rtsp://:554/live", "", "empty host"},
      {"http://b\xC3\xBC" "cher.de/", "", "invalid international domain name"},
      {"http://xn--/", "", "invalid international domain name"},
      {"rtsp://cam:65536/", "", "invalid port number"},
      {"rtsp://cam:55a/", "", "invalid port number"},
      {"http://1.2.3.256/", "", "invalid IPv4 address"},
      {"http://1.2.3.4.5/", "", "invalid IPv4 address"},
      {"rtsp://[::1/live", "", "invalid IPv6 address"},
      {"rtsp://[1::2::3]/", "", "invalid IPv6 address"},
      {"rtsp://ho^st/", "", "invalid domain character"},
      {"http://exa mple.com/", "", "invalid domain character"},
      {"trackID=1", "", "relative URL without a base"},
      {"trackID=1", "mailto:a@b", "relative URL with a cannot-be-a-base base"},
  };
  for (const auto& c : cases) {
    std::optional<Url> base;
    if (!c.base.empty()) base = *Url::parse(c.base);
    const auto url = Url::parse(c.input, base ? &*base : nullptr);
    ASSERT_FALSE(url.ok()) << c.input;
    EXPECT_EQ(url.error_text(), c.error) << c.input;
  }
}

TEST(Url, ExposesTheParsedParts) {
  const auto url = Url::parse("RTSP://admin:p%40ss@[2001:DB8::0:1]:8554/a/./b/../c?x=1#frag");
  ASSERT_TRUE(url.ok());
  EXPECT_EQ(url->scheme(), "rtsp");
  EXPECT_EQ(url->username(), "admin");
  EXPECT_EQ(url->password(), "p%40ss");
  EXPECT_EQ(url->host(), "[2001:db8::1]");
  EXPECT_EQ(url->port(), 8554);
  EXPECT_EQ(url->path(), "/a/c");
  EXPECT_EQ(url->query(), "x=1");
  EXPECT_EQ(url->fragment(), "frag");
  EXPECT_EQ(url->href(), "rtsp://admin:p%40ss@[2001:db8::1]:8554/a/c?x=1#frag");

  const auto plain = Url::parse("http://example.com:80");
  ASSERT_TRUE(plain.ok());
  EXPECT_EQ(plain->port(), std::nullopt);
  EXPECT_EQ(plain->path(), "/");
  EXPECT_EQ(plain->query(), std::nullopt);
  EXPECT_EQ(Url::parse("rtsp://cam/?")->query(), "");
  EXPECT_EQ(Url::parse("mailto:x")->host(), std::nullopt);
  EXPECT_TRUE(Url::parse("mailto:x")->has_opaque_path());
}

TEST(Url, ResolvesControlsAgainstABase) {
  const auto base = Url::parse("rtsp://cam.local:554/live/stream/");
  ASSERT_TRUE(base.ok());
  EXPECT_EQ(Url::parse("trackID=1", &*base)->href(), "rtsp://cam.local:554/live/stream/trackID=1");
  EXPECT_EQ(Url::parse("../audio", &*base)->href(), "rtsp://cam.local:554/live/audio");
  EXPECT_EQ(Url::parse("rtsp://other/x", &*base)->href(), "rtsp://other/x");
}

TEST(Url, QuerySetterKeepsWhatItIsGiven) {
  auto url = *Url::parse("rtsp://cam/s?a=1");
  url.set_query("?b=<x> y#z");
  EXPECT_EQ(url.href(), "rtsp://cam/s??b=%3Cx%3E%20y%23z");
  url.set_query("");
  EXPECT_EQ(url.href(), "rtsp://cam/s?");
  url.set_query(std::nullopt);
  EXPECT_EQ(url.href(), "rtsp://cam/s");

  auto opaque = *Url::parse("rtsp:a b ?x");
  opaque.set_query(std::nullopt);
  EXPECT_EQ(opaque.href(), "rtsp:a b");
}

TEST(Url, CredentialSettersNeedAHost) {
  auto url = *Url::parse("rtsp:///live");
  url.set_username("bob");
  url.set_password("pw");
  EXPECT_EQ(url.href(), "rtsp:///live");

  auto with_host = *Url::parse("rtsp://cam/live");
  with_host.set_username("b@b");
  with_host.set_password("p:w");
  EXPECT_EQ(with_host.href(), "rtsp://b%40b:p%3Aw@cam/live");
  with_host.set_username("");
  with_host.set_password("");
  EXPECT_EQ(with_host.href(), "rtsp://cam/live");
}

}  // namespace
