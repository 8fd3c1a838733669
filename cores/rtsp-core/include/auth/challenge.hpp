#pragma once
// Reading the WWW-Authenticate challenges of a 401 answer and choosing the strongest
// (RFC 7235, RFC 7617, RFC 2617, RFC 7616).
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace korvane::rtsp::auth {

// Parameter name (trimmed, ASCII lower-cased) to value (trimmed, quotes stripped).
// A later parameter of the same name replaces an earlier one.
using ChallengeParams = std::map<std::string, std::string>;

struct AuthChallenge {
  struct Basic {
    std::optional<std::string> realm;
    friend bool operator==(const Basic&, const Basic&) = default;
  };
  struct Digest {
    ChallengeParams params;
    friend bool operator==(const Digest&, const Digest&) = default;
  };

  std::variant<Basic, Digest> scheme;

  friend bool operator==(const AuthChallenge&, const AuthChallenge&) = default;
};

// One challenge; none for a scheme other than Basic or Digest. The scheme is matched as a
// prefix of the trimmed value, so the text is read as a single challenge.
std::optional<AuthChallenge> parse_challenge(std::string_view header_value);

// The parameter text that follows the scheme name.
ChallengeParams split_challenge_params(std::string_view params_text);

// Cuts one header value into its challenges. Repeated WWW-Authenticate headers reach us
// joined by ", ", so a comma-separated item that opens with a scheme token followed by
// white space (and not by '=') starts a new challenge.
std::vector<std::string> split_challenges(std::string_view header_value);

// The strongest challenge of all header values, in header order: Digest with SHA-256 over
// Digest with any other algorithm over Basic; the first of equal strength wins.
std::optional<AuthChallenge> select_challenge(std::vector<std::string> header_values);

}  // namespace korvane::rtsp::auth
