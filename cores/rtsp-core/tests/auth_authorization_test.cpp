/*
 * Checks the header values that authorization_header() builds for Basic and Digest challenges, and
 * the state that ConnectionAuth keeps between requests. The header tests pass the count and client
 * nonce in by hand, which makes the result repeatable and lets whole strings be compared, field
 * order included. The ConnectionAuth tests work with a random client nonce instead, so they read
 * it back from the header and feed it to authorization_header() to confirm that both routes agree.
 */
#include <gtest/gtest.h>

#include <limits>
#include <set>
#include <string>

#include "auth/authorization.hpp"
#include "auth/connection_auth.hpp"
#include "auth/digest_hash.hpp"

namespace korvane::rtsp::auth {
namespace {

// Holds characters that are not lower-case hexadecimal digits, so a digest cannot contain it by
// chance and a match in a header means the password itself was written.
constexpr std::string_view kCanary = "CANARY-pw-7f3e91";

// Builds a challenge straight from its parameters, so these tests do not depend on the challenge
// parser.
AuthChallenge digest(ChallengeParams params) {
  return AuthChallenge{AuthChallenge::Digest{std::move(params)}};
}
// The realm does not show up in the expected Basic values; only the user and password do.
const AuthChallenge kBasic{AuthChallenge::Basic{"cam"}};

// Published digests pin the hash functions on their own, so that a failure here can be told apart
// from one in the way the header tests join their fields.
TEST(DigestHash, GivesTheStandardTestDigests) {
  EXPECT_EQ(sha256_hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(sha256_hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_EQ(md5_hex(""), "d41d8cd98f00b204e9800998ecf8427e");
  EXPECT_EQ(md5_hex("abc"), "900150983cd24fb0d6963f7d28e17f72");
}

TEST(BasicAuthorization, EncodesUserColonPassword) {
  // Base64 of "Aladdin:open sesame". The method, URI, count and client nonce are passed as for
  // Digest but leave no trace in a Basic value.
  EXPECT_EQ(authorization_header(kBasic, "DESCRIBE", "rtsp://cam/", "Aladdin", "open sesame", 1, "x"),
            "Basic QWxhZGRpbjpvcGVuIHNlc2FtZQ==");
  EXPECT_EQ(authorization_header(kBasic, "DESCRIBE", "rtsp://cam/", "admin", "", 1, "x"),
            "Basic YWRtaW46");
  EXPECT_EQ(authorization_header(kBasic, "DESCRIBE", "rtsp://cam/", "", "pw", 1, "x"), std::nullopt);
}

// RFC 2617 section 3.5.
TEST(DigestAuthorization, MatchesTheRfc2617Example) {
  // The challenge names no algorithm, so the expected header has no algorithm field either, and
  // the digest is MD5. Of the two offered qop values, "auth" is chosen and written without quotes.
  const auto challenge = digest({{"realm", "testrealm@host.com"},
                                 {"qop", "auth,auth-int"},
                                 {"nonce", "dcd98b7102dd2f0e8b11d0f600bfb0c093"},
                                 {"opaque", "5ccc069c403ebaf9f0171e9517f40e41"}});
  EXPECT_EQ(authorization_header(challenge, "GET", "/dir/index.html", "Mufasa", "Circle Of Life",
                                 1, "0a4f113b"),
            "Digest username=\"Mufasa\", realm=\"testrealm@host.com\", "
            "nonce=\"dcd98b7102dd2f0e8b11d0f600bfb0c093\", uri=\"/dir/index.html\", "
            "response=\"6629fae49393a05397450978507c4ef1\", qop=auth, nc=00000001, "
            "cnonce=\"0a4f113b\", opaque=\"5ccc069c403ebaf9f0171e9517f40e41\"");
}

// RFC 7616 section 3.9.1; the -sess and no-qop digests were computed with Python's hashlib.
struct VectorCase {
  // Without a value the parameter is left out of the challenge. Otherwise the header must repeat
  // the text exactly as offered: "sha256" stays "sha256", although it is hashed like "SHA-256".
  std::optional<std::string> algorithm;
  // Only a list item that is exactly "auth" counts. "auth-int" alone and "AUTH" therefore share
  // the response of the row without qop, while "auth-int, auth" is accepted despite the order and
  // the space.
  std::optional<std::string> qop;
  std::string response;
  // True when qop=auth was chosen. The qop, nc and cnonce fields appear together or not at all.
  bool qop_written;
};

TEST(DigestAuthorization, MatchesTheRfc7616ExamplesAndSessionVariants) {
  const std::string nonce = "7ypf/xlj9XXwfDPEoM4URrv/xwf94BcCAzFZH4GiTo0v";
  const std::string cnonce = "f2/wE4q74E6zIJEtWaHKaf5wv/H5QzzpXusqGemxURZJ";
  const std::string opaque = "FQhe/qaU925kfnzjCev0ciny7QMkPqMAFRtzCUYo5tdS";
  // Rows with the same response show which spellings are treated alike: "MD5-sess" and "md5-sess"
  // agree, and "SHA-512-256" gets the MD5 digest while its own name is still written in the
  // header.
  const VectorCase cases[] = {
      {"MD5", "auth", "8ca523f5e9506fed4657c9700eebdbec", true},
      {std::nullopt, "auth", "8ca523f5e9506fed4657c9700eebdbec", true},
      {"SHA-256", "auth", "753927fa0e85d155564e2e272a28d1802ca10daf4496794697cf8db5856cb6c1", true},
      {"sha256", "auth", "753927fa0e85d155564e2e272a28d1802ca10daf4496794697cf8db5856cb6c1", true},
      {"MD5-sess", "auth", "e783283f46242139c486a698fec7211d", true},
      {"md5-sess", "auth", "e783283f46242139c486a698fec7211d", true},
      {"SHA-256-sess", "auth",
       "2fd51b3a77ad75bad6afad6003e818d767133c46d9e2749e7f5232ae1ea3efd7", true},
      {"sha-256-Sess", "auth",
       "2fd51b3a77ad75bad6afad6003e818d767133c46d9e2749e7f5232ae1ea3efd7", true},
      {"MD5", std::nullopt, "7b2cc3b30e75b4777ea31027084363fd", false},
      {"MD5", "auth-int", "7b2cc3b30e75b4777ea31027084363fd", false},
      {"MD5", "AUTH", "7b2cc3b30e75b4777ea31027084363fd", false},
      {"SHA-512-256", "auth-int, auth", "8ca523f5e9506fed4657c9700eebdbec", true},
      {"", "auth", "8ca523f5e9506fed4657c9700eebdbec", true},
      {"SHA-256", std::nullopt,
       "a1306b0595a6c7fe96c448631fb5cfbd5107bd1fe1da729d978dd7446b812363", false},
      {"MD5-sess", std::nullopt, "37a7f42db2090a3fcac4e26e747d4fc8", false},
      {"SHA-256-sess", std::nullopt,
       "30bc0742357e535c85094121d22cf826b794be0667e19537beb7b28f2251c274", false},
  };
  for (const auto& c : cases) {
    ChallengeParams params{{"realm", "http-auth@example.org"}, {"nonce", nonce}, {"opaque", opaque}};
    if (c.algorithm) params["algorithm"] = *c.algorithm;
    if (c.qop) params["qop"] = *c.qop;
    // The header is put together in the order the function must use: algorithm comes after
    // response, then the qop group, and opaque is last.
    std::string expected = "Digest username=\"Mufasa\", realm=\"http-auth@example.org\", nonce=\"" +
                           nonce + "\", uri=\"/dir/index.html\", response=\"" + c.response + "\"";
    if (c.algorithm) expected += ", algorithm=" + *c.algorithm;
    if (c.qop_written) {
      expected += ", qop=auth, nc=00000001, cnonce=\"" + cnonce + "\"";
    }
    expected += ", opaque=\"" + opaque + "\"";
    EXPECT_EQ(authorization_header(digest(params), "GET", "/dir/index.html", "Mufasa",
                                   "Circle of Life", 1, cnonce),
              expected)
        << c.algorithm.value_or("(none)") << " / " << c.qop.value_or("(none)");
  }
}

// Returns the eight characters after "nc=", or an empty string when the field is absent. The
// search does not stop at "cnonce=", because there an 'e' stands between "nc" and '='.
std::string nc_of(const std::string& header) {
  const auto at = header.find("nc=");
  return at == std::string::npos ? "" : header.substr(at + 3, 8);
}

TEST(DigestAuthorization, WritesTheNonceCountAsEightHexDigits) {
  const auto challenge = digest({{"realm", "r"}, {"nonce", "n"}, {"qop", "auth"}});
  // A count of 0 is written as 1. The others check zero padding, lower-case digits (255 is
  // "000000ff") and the largest 32-bit value, which just fills the eight digits.
  const std::pair<std::uint32_t, std::string> cases[] = {
      {0, "00000001"}, {1, "00000001"}, {255, "000000ff"},
      {std::numeric_limits<std::uint32_t>::max(), "ffffffff"}};
  for (const auto& [count, nc] : cases) {
    EXPECT_EQ(nc_of(*authorization_header(challenge, "PLAY", "rtsp://cam/", "u", "p", count, "c")), nc);
  }
}

TEST(DigestAuthorization, HashesTheRequestTargetOfEachRequest) {
  const auto challenge = digest({{"realm", "r"}, {"nonce", "n"}});
  const auto first = authorization_header(challenge, "SETUP", "rtsp://cam/live/trackID=1", "u", "p", 2, "c");
  const auto second = authorization_header(challenge, "SETUP", "rtsp://cam/live/trackID=2", "u", "p", 3, "c");
  ASSERT_TRUE(first && second);
  // This challenge offers no qop, so the header has no nc field and the differing counts 2 and 3
  // cannot cause the difference. It has to come from the track in the URI.
  EXPECT_NE(first->substr(first->find("response=")), second->substr(second->find("response=")));
  EXPECT_NE(first->find("uri=\"rtsp://cam/live/trackID=1\""), std::string::npos);
}

TEST(DigestAuthorization, WritesQuotedStringsWithEscapes) {
  // Each quoted field gets a character that needs a backslash: the user has a quote and a
  // backslash, the realm a backslash, the nonce a quote, and opaque a backslash followed by a
  // quote.
  const auto challenge = digest({{"realm", R"(DOM\cam)"}, {"nonce", R"(n"1)"}, {"opaque", R"(o\")"}});
  const auto header = authorization_header(challenge, "OPTIONS", "*", R"(us"er\)", "p", 1, "c");
  ASSERT_TRUE(header);
  EXPECT_EQ(header->substr(0, header->find(", response=")),
            R"(Digest username="us\"er\\", realm="DOM\\cam", nonce="n\"1", uri="*")");
  // The value o\" becomes o\\\" on the wire: two characters for the backslash and two for the
  // quote.
  EXPECT_TRUE(header->ends_with(R"(, opaque="o\\\"")"));
  // The digest covers the raw values, not their escaped forms.
  const auto ha1 = md5_hex(std::string(R"(us"er\)") + R"(:DOM\cam:p)");
  const auto ha2 = md5_hex("OPTIONS:*");
  // Without qop the response is the hash of HA1, nonce and HA2 joined by colons; count and client
  // nonce take no part.
  const auto response = md5_hex(*ha1 + R"(:n"1:)" + *ha2);
  EXPECT_NE(header->find("response=\"" + *response + "\""), std::string::npos);
}

// A line break copied into the value would end the header and let the rest be read as another one.
// Such input must give no header at all, not a cleaned one, and the same goes for other control
// characters in the credentials and for a Digest challenge without realm or nonce.
TEST(Authorization, RefusesWhatWouldBreakTheHeader) {
  const auto good = digest({{"realm", "r"}, {"nonce", "n"}, {"qop", "auth"}});
  struct Case {
    std::string name;
    AuthChallenge challenge;
    std::string uri, user, password;
  };
  const Case cases[] = {
      {"empty user", good, "rtsp://cam/", "", "p"},
      {"CRLF in user", good, "rtsp://cam/", "admin\r\nX-Evil: 1", "p"},
      {"NUL in user", good, "rtsp://cam/", std::string("ad\0min", 6), "p"},
      {"C0 in user", good, "rtsp://cam/", "ad\x01min", "p"},
      {"DEL in user", good, "rtsp://cam/", "admin\x7f", "p"},
      {"LF in password", good, "rtsp://cam/", "admin", "p\nw"},
      {"tab in password", good, "rtsp://cam/", "admin", "p\tw"},
      {"CRLF in user, basic", kBasic, "rtsp://cam/", "admin\r\n", "p"},
      {"LF in password, basic", kBasic, "rtsp://cam/", "admin", "p\n"},
      {"CRLF in realm", digest({{"realm", "r\r\nX-Evil: 1"}, {"nonce", "n"}}), "rtsp://cam/", "u", "p"},
      {"LF in nonce", digest({{"realm", "r"}, {"nonce", "n\nX"}}), "rtsp://cam/", "u", "p"},
      {"CR in opaque", digest({{"realm", "r"}, {"nonce", "n"}, {"opaque", "o\r"}}), "rtsp://cam/", "u", "p"},
      {"LF in algorithm", digest({{"realm", "r"}, {"nonce", "n"}, {"algorithm", "MD5\nX: y"}}), "rtsp://cam/", "u", "p"},
      {"CRLF in uri", good, "rtsp://cam/\r\nX: y", "u", "p"},
      {"no realm", digest({{"nonce", "n"}}), "rtsp://cam/", "u", "p"},
      {"no nonce", digest({{"realm", "r"}}), "rtsp://cam/", "u", "p"},
      {"no parameters", digest({}), "rtsp://cam/", "u", "p"},
  };
  for (const auto& c : cases) {
    // All rows share method, count and client nonce, so the named field is what causes the
    // refusal.
    EXPECT_EQ(authorization_header(c.challenge, "DESCRIBE", c.uri, c.user, c.password, 1, "c"),
              std::nullopt)
        << c.name;
  }
}

TEST(DigestAuthorization, NeverCarriesThePassword) {
  for (const char* algorithm : {"MD5", "SHA-256", "MD5-sess", "SHA-256-sess"}) {
    const auto challenge = digest({{"realm", "r"}, {"nonce", "n"}, {"qop", "auth"}, {"algorithm", algorithm}});
    const auto header = authorization_header(challenge, "DESCRIBE", "rtsp://cam/", "admin",
                                             kCanary, 1, "c");
    ASSERT_TRUE(header) << algorithm;
    EXPECT_EQ(header->find(kCanary), std::string::npos) << *header;
  }
}

// Two connections get the same challenge, so whatever differs between them comes from the client
// nonce that each one draws for itself.
TEST(ConnectionAuth, DrawsOneRandomClientNonceForTheConnectionAndCountsRequests) {
  const auto challenge = digest({{"realm", "r"}, {"nonce", "n"}, {"qop", "auth"}});
  auto first = ConnectionAuth::store(challenge);
  auto second = ConnectionAuth::store(challenge);
  ASSERT_TRUE(first && second);

  // The 8 is the length of the text searched for, up to and including the opening quote. The
  // header must contain a cnonce, as it does here because qop=auth is offered.
  const auto cnonce_of = [](const std::string& header) {
    const auto at = header.find("cnonce=\"") + 8;
    return header.substr(at, header.find('"', at) - at);
  };
  const auto a1 = first->next_authorization("DESCRIBE", "rtsp://cam/", "u", "p");
  // This call is refused between two good ones and must not use up a count: the next header
  // carries 2, not 3.
  EXPECT_EQ(first->next_authorization("DESCRIBE", "rtsp://cam/", "", "p"), std::nullopt);
  const auto a2 = first->next_authorization("SETUP", "rtsp://cam/t1", "u", "p");
  const auto b1 = second->next_authorization("DESCRIBE", "rtsp://cam/", "u", "p");
  ASSERT_TRUE(a1 && a2 && b1);

  EXPECT_EQ(nc_of(*a1), "00000001");
  EXPECT_EQ(nc_of(*a2), "00000002");
  EXPECT_EQ(first->nonce_count(), 2u);
  EXPECT_EQ(cnonce_of(*a1), cnonce_of(*a2));
  EXPECT_NE(cnonce_of(*a1), cnonce_of(*b1));
  // 32 hexadecimal digits hold 128 bits.
  EXPECT_EQ(cnonce_of(*a1).size(), 32u);
  EXPECT_EQ(cnonce_of(*a1).find_first_not_of("0123456789abcdef"), std::string::npos);
  // The first request must equal a direct call with count 1 and the same client nonce, so the
  // class adds nothing to the header of its own.
  EXPECT_EQ(*a1, authorization_header(challenge, "DESCRIBE", "rtsp://cam/", "u", "p", 1, cnonce_of(*a1)));
}

TEST(ConnectionAuth, DrawsDistinctNonces) {
  std::set<std::string> seen;
  // The set drops duplicates, so a single repeated nonce would leave fewer than 16 entries.
  for (int i = 0; i < 16; ++i) seen.insert(*draw_client_nonce());
  EXPECT_EQ(seen.size(), 16u);
}

}  // namespace
}  // namespace korvane::rtsp::auth
