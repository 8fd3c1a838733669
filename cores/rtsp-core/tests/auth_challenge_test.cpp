/*
 * Checks the way from WWW-Authenticate values to the one challenge that gets answered. The tests
 * follow the steps: parse_challenge() reads one challenge, split_challenge_params() its
 * parameters, split_challenges() cuts a value that holds several, and select_challenge() picks the
 * strongest from a list of values. Each test is a table of inputs and expected results, with the
 * input or a name printed when a row fails.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "auth/challenge.hpp"

namespace korvane::rtsp::auth {
namespace {

AuthChallenge basic(std::optional<std::string> realm) {
  return AuthChallenge{AuthChallenge::Basic{std::move(realm)}};
}
AuthChallenge digest(ChallengeParams params) {
  return AuthChallenge{AuthChallenge::Digest{std::move(params)}};
}

struct ParseCase {
  std::string value;
  // No value means that the scheme is neither Basic nor Digest and the challenge is passed over.
  std::optional<AuthChallenge> expected;
};

// Scheme names match in any case and need no space after them, as "Digestrealm=x" shows. Missing
// parameters are no error at this stage: a bare "Digest" gives an empty set. The row with escaped
// bytes has a no-break space in front and an ideographic space behind, both trimmed like ASCII
// blanks; its literal is split because "\xA0" would otherwise take the 'B' and 'a' of "Basic" as
// further hexadecimal digits.
TEST(ParseChallenge, ReadsBasicAndDigestAndIgnoresOtherSchemes) {
  const ParseCase cases[] = {
      {"Basic realm=\"IP Camera\"", basic("IP Camera")},
      {"Basic", basic(std::nullopt)},
      {"basic charset=\"UTF-8\"", basic(std::nullopt)},
      {"  DIGEST realm=\"r\", nonce=\"n\"\t", digest({{"realm", "r"}, {"nonce", "n"}})},
      {"Digestrealm=x,nonce=y", digest({{"realm", "x"}, {"nonce", "y"}})},
      {"Digest", digest({})},
      {"\xC2\xA0" "Basic realm=a\xE3\x80\x80", basic("a")},
      {"Bearer realm=\"x\"", std::nullopt},
      {"Negotiate", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_challenge(c.value), c.expected) << c.value;
}

struct ParamsCase {
  std::string text;
  ChallengeParams expected;
};

// Names are folded to lower case, values are not. An item without '=', such as "stale", is
// dropped, a repeated name keeps its last value, and only the first '=' separates, so a="b=="
// style padding survives. A backslash does not protect a quote: in the row with x\"y the third
// quote opens a new quoted run, the comma falls inside it, and the rest of the text stays part of
// the realm.
TEST(SplitChallengeParams, FoldsNamesStripsQuotesAndKeepsQuotedCommas) {
  const ParamsCase cases[] = {
      {R"( Realm="cam", NONCE="abc")", {{"realm", "cam"}, {"nonce", "abc"}}},
      {R"(realm="a, b", qop="auth,auth-int")", {{"realm", "a, b"}, {"qop", "auth,auth-int"}}},
      {R"(realm=""doubled"")", {{"realm", "doubled"}}},
      {R"(realm = "spaced" , nonce= n )", {{"realm", "spaced"}, {"nonce", "n"}}},
      {R"(realm="a", stale, nonce="n")", {{"realm", "a"}, {"nonce", "n"}}},
      {R"(realm="first", realm="second")", {{"realm", "second"}}},
      {R"(nonce="a=b==")", {{"nonce", "a=b=="}}},
      {R"(realm="x\"y", nonce=n)", {{"realm", R"(x\"y", nonce=n)"}}},
      {"", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(split_challenge_params(c.text), c.expected) << c.text;
}

struct SplitCase {
  std::string value;
  std::vector<std::string> expected;
};

// A comma starts a new challenge only when a scheme follows it. In "stale, nonce=y" the lone word
// is followed by a comma and stays a parameter; in "Basic realm=z" a word follows a word, so the
// cut is made there. Commas inside quotes do not count, and blanks around '=' do not turn "realm"
// into a scheme. Pieces keep their leading space, which parse_challenge() trims, and an empty
// piece before the first comma is left out.
TEST(SplitChallenges, CutsMergedHeaderValuesAtSchemeTokens) {
  const SplitCase cases[] = {
      {R"(Basic realm="a", Digest realm="b", nonce="c")",
       {R"(Basic realm="a")", R"( Digest realm="b", nonce="c")"}},
      {R"(Digest realm="a, Basic x", nonce="n")", {R"(Digest realm="a, Basic x", nonce="n")"}},
      {R"(Digest realm = "a", nonce="n")", {R"(Digest realm = "a", nonce="n")"}},
      {"Negotiate abc==, Basic realm=x", {"Negotiate abc==", " Basic realm=x"}},
      {"Digest realm=x, stale, nonce=y, Basic realm=z",
       {"Digest realm=x, stale, nonce=y", " Basic realm=z"}},
      {", Basic realm=x", {" Basic realm=x"}},
      {"Basic", {"Basic"}},
  };
  for (const auto& c : cases) EXPECT_EQ(split_challenges(c.value), c.expected) << c.value;
}

struct SelectCase {
  // Printed on failure, since the input is a list.
  std::string name;
  std::vector<std::string> values;
  std::optional<AuthChallenge> expected;
};

// The order is SHA-256 Digest, then any other Digest, then Basic. A later offer wins only when it
// is stronger, so equal ones keep the server's order. An algorithm that is not known as SHA-256,
// like SHA-512-256, ranks with MD5 and therefore loses to an earlier MD5 offer.
TEST(SelectChallenge, ChoosesTheStrongestOfferAndTheFirstOfEqualStrength) {
  const SelectCase cases[] = {
      {"basic then digest",
       {R"(Basic realm="cam")", R"(Digest realm="r", nonce="n")"},
       digest({{"realm", "r"}, {"nonce", "n"}})},
      {"digest then basic",
       {R"(Digest realm="r", nonce="n")", R"(Basic realm="cam")"},
       digest({{"realm", "r"}, {"nonce", "n"}})},
      {"merged basic then digest",
       {R"(Basic realm="cam", Digest realm="r", nonce="n")"},
       digest({{"realm", "r"}, {"nonce", "n"}})},
      {"merged digest then basic keeps the digest parameters apart",
       {R"(Digest realm="r", nonce="n", qop="auth", Basic realm="cam")"},
       digest({{"realm", "r"}, {"nonce", "n"}, {"qop", "auth"}})},
      {"merged md5 then sha-256",
       {R"(Digest realm="a", nonce="1", Digest realm="b", nonce="2", algorithm=SHA-256)"},
       digest({{"realm", "b"}, {"nonce", "2"}, {"algorithm", "SHA-256"}})},
      {"no algorithm then sha-256",
       {R"(Digest realm="a", nonce="1")", R"(Digest realm="b", nonce="2", algorithm=SHA-256)"},
       digest({{"realm", "b"}, {"nonce", "2"}, {"algorithm", "SHA-256"}})},
      {"sha-256 first stays",
       {R"(Digest realm="b", nonce="2", algorithm=SHA-256)", R"(Digest realm="a", nonce="1")"},
       digest({{"realm", "b"}, {"nonce", "2"}, {"algorithm", "SHA-256"}})},
      {"two md5: the first",
       {R"(Digest realm="a", nonce="1", algorithm=MD5)", R"(Digest realm="b", nonce="2")"},
       digest({{"realm", "a"}, {"nonce", "1"}, {"algorithm", "MD5"}})},
      {"sha256 in lower case without hyphen is strong",
       {R"(Digest realm="a", nonce="1")", R"(Digest realm="b", nonce="2", algorithm=sha256)"},
       digest({{"realm", "b"}, {"nonce", "2"}, {"algorithm", "sha256"}})},
      {"sha-512-256 counts as md5",
       {R"(Digest realm="a", nonce="1")", R"(Digest realm="b", nonce="2", algorithm=SHA-512-256)"},
       digest({{"realm", "a"}, {"nonce", "1"}})},
      {"two basics: the first", {"Basic realm=a", "Basic realm=b"}, basic("a")},
      {"bearer alone", {"Bearer realm=x"}, std::nullopt},
      {"bearer merged with basic", {"Bearer realm=x, Basic realm=y"}, basic("y")},
      {"nothing", {}, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(select_challenge(c.values), c.expected) << c.name;
}

}  // namespace
}  // namespace korvane::rtsp::auth
