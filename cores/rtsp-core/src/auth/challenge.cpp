/*
 * Reads authentication challenges out of header values and picks the strongest one that can be
 * parsed. A value is first cut at commas outside quotes, the items are regrouped into whole
 * challenges, each challenge is parsed by scheme, and the candidates are then ranked. The
 * regrouping is needed because a comma separates both the parameters of one challenge and the
 * challenges themselves. The cut items are views with offsets into the caller's text, so that text
 * must outlive them.
 */
#include "auth/challenge.hpp"

#include "common/ascii.hpp"
#include "common/unicode_whitespace.hpp"

namespace korvane::rtsp::auth {
namespace {

using common::trim_unicode_whitespace;

// RFC 7230 tchar.
bool is_token_char(char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  return std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

bool is_space_or_tab(char c) { return c == ' ' || c == '\t'; }

// A list item such as `Digest realm="x"` or `Negotiate abc==`, as opposed to a parameter
// such as `nonce="x"`, `nonce = "x"` or a bare `stale`.
bool opens_challenge(std::string_view item) {
  // Scans a token, then blanks, then looks at the next character. For `nonce = "x"` that character
  // is '=', so it is a parameter; a bare `stale` ends right after its token, and `nonce="x"` has
  // no blank there.
  std::size_t i = 0;
  while (i < item.size() && is_token_char(item[i])) ++i;
  if (i == 0 || i == item.size() || !is_space_or_tab(item[i])) return false;
  while (i < item.size() && is_space_or_tab(item[i])) ++i;
  return i < item.size() && item[i] != '=';
}

// Comma-separated items outside double quotes, each with its offset in `text`. Backslashes
// are not escapes: every double quote flips the quoted state.
struct Item {
  std::size_t offset;
  std::string_view text;
};

std::vector<Item> split_items(std::string_view text) {
  std::vector<Item> items;
  bool in_quotes = false;
  std::size_t start = 0;
  // Running one step past the end lets the final item be pushed by the same branch, so empty text
  // gives one empty item. The size tests come first so that text[i] is not read at that extra
  // step.
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && text[i] == '"') in_quotes = !in_quotes;
    if (i == text.size() || (text[i] == ',' && !in_quotes)) {
      items.push_back(Item{start, text.substr(start, i - start)});
      start = i + 1;
    }
  }
  return items;
}

std::string_view strip_quotes(std::string_view s) {
  while (!s.empty() && s.front() == '"') s.remove_prefix(1);
  while (!s.empty() && s.back() == '"') s.remove_suffix(1);
  return s;
}

// Ranks SHA-256 Digest 3, other Digest 2 and Basic 1. All ranks must stay above 0, which
// select_challenge uses for "nothing chosen yet".
int strength(const AuthChallenge& challenge) {
  const auto* digest = std::get_if<AuthChallenge::Digest>(&challenge.scheme);
  if (digest == nullptr) return 1;
  const auto algorithm = digest->params.find("algorithm");
  if (algorithm != digest->params.end()) {
    const std::string upper = common::ascii_uppercase(algorithm->second);
    if (upper.starts_with("SHA-256") || upper.starts_with("SHA256")) return 3;
  }
  return 2;
}

}  // namespace

ChallengeParams split_challenge_params(std::string_view params_text) {
  ChallengeParams params;
  for (const Item& item : split_items(params_text)) {
    const std::string_view trimmed = trim_unicode_whitespace(item.text);
    // Splitting at the first '=' keeps later ones in the value, so `nonce="ab=="` gives ab==.
    // Items without '=' are skipped, and a repeated key keeps its last value.
    const auto equals = trimmed.find('=');
    if (equals == std::string_view::npos) continue;
    // Keys are stored in lower case because the later lookups use lower-case names such as "realm"
    // and "algorithm".
    std::string key = common::ascii_lowercase(trim_unicode_whitespace(trimmed.substr(0, equals)));
    std::string value(strip_quotes(trim_unicode_whitespace(trimmed.substr(equals + 1))));
    params.insert_or_assign(std::move(key), std::move(value));
  }
  return params;
}

std::optional<AuthChallenge> parse_challenge(std::string_view header_value) {
  const std::string_view value = trim_unicode_whitespace(header_value);
  if (common::ascii_istarts_with(value, "basic")) {
    // The offset 5 is the length of "basic", as 6 is that of "digest" below; what follows the
    // scheme name is read as the parameter list.
    const ChallengeParams params = split_challenge_params(value.substr(5));
    AuthChallenge challenge{AuthChallenge::Basic{}};
    if (auto found = params.find("realm"); found != params.end()) {
      std::get<AuthChallenge::Basic>(challenge.scheme).realm = found->second;
    }
    return challenge;
  }
  if (common::ascii_istarts_with(value, "digest")) {
    AuthChallenge challenge{AuthChallenge::Digest{}};
    std::get<AuthChallenge::Digest>(challenge.scheme).params = split_challenge_params(value.substr(6));
    return challenge;
  }
  return std::nullopt;
}

std::vector<std::string> split_challenges(std::string_view header_value) {
  std::vector<std::string> challenges;
  std::size_t challenge_start = 0;
  bool first = true;
  for (const Item& item : split_items(header_value)) {
    const std::string_view trimmed = trim_unicode_whitespace(item.text);
    if (first) {
      // Leading empty items (", Basic ...") belong to no challenge.
      if (!trimmed.empty()) {
        first = false;
        challenge_start = item.offset;
      }
      continue;
    }
    if (!opens_challenge(trimmed)) continue;
    // The comma before this item ends the previous challenge.
    challenges.emplace_back(header_value.substr(challenge_start, item.offset - 1 - challenge_start));
    challenge_start = item.offset;
  }
  // The last challenge has no following item to close it. A value holding only empty items comes
  // back whole as one piece, which parse_challenge then turns down.
  challenges.emplace_back(header_value.substr(challenge_start));
  return challenges;
}

std::optional<AuthChallenge> select_challenge(std::vector<std::string> header_values) {
  std::optional<AuthChallenge> chosen;
  int chosen_strength = 0;
  for (const std::string& value : header_values) {
    for (const std::string& piece : split_challenges(value)) {
      auto challenge = parse_challenge(piece);
      if (!challenge) continue;
      const int s = strength(*challenge);
      // The strict comparison keeps the earliest challenge among equals, so the server's order
      // decides ties. Schemes that parse_challenge does not know were skipped above and cannot
      // displace a usable one.
      if (s > chosen_strength) {
        chosen = std::move(challenge);
        chosen_strength = s;
      }
    }
  }
  return chosen;
}

}  // namespace korvane::rtsp::auth
