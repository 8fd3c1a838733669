#include "model/sanitized_url.hpp"

#include <array>
#include <vector>

#include "common/ascii.hpp"
#include "common/utf8.hpp"
#include "url/percent_encoding.hpp"
#include "url/url.hpp"

namespace korvane::rtsp::model {
namespace {

constexpr std::string_view kMarker = "<redacted>";

constexpr std::array<std::string_view, 14> kSecretNames = {
    "token", "access_token", "auth", "key",  "apikey",    "api_key", "password",
    "pass",  "pwd",          "secret", "sig", "signature", "user",    "username",
};

bool is_secret_name(std::string_view name) {
  const auto lowered = common::ascii_lowercase(name);
  for (auto secret : kSecretNames) {
    if (lowered == secret) return true;
  }
  return false;
}

// The query with every secret value replaced by the marker, or nothing when no piece
// needed it (the caller then keeps the query exactly as it was).
std::optional<std::string> redact_query(std::string_view query) {
  std::vector<std::string> pieces;
  std::size_t start = 0;
  while (true) {
    const auto amp = query.find('&', start);
    pieces.emplace_back(query.substr(start, amp == std::string_view::npos ? std::string_view::npos : amp - start));
    if (amp == std::string_view::npos) break;
    start = amp + 1;
  }
  bool replaced = false;
  for (auto& piece : pieces) {
    const auto eq = piece.find('=');
    if (eq == std::string::npos || eq + 1 == piece.size()) continue;
    if (!is_secret_name(std::string_view(piece).substr(0, eq))) continue;
    piece = piece.substr(0, eq + 1) + std::string(kMarker);
    replaced = true;
  }
  if (!replaced) return std::nullopt;
  std::string joined;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    if (i > 0) joined += '&';
    joined += pieces[i];
  }
  return joined;
}

// Position just past the last '@' that comes before the first '/', '?' or '#' of
// `text` (from `from` on), or nothing when there is none.
std::optional<std::size_t> end_of_userinfo(std::string_view text, std::size_t from) {
  const auto authority_end = text.find_first_of("/?#", from);
  const auto authority = text.substr(from, authority_end == std::string_view::npos ? std::string_view::npos
                                                                                    : authority_end - from);
  const auto at = authority.rfind('@');
  if (at == std::string_view::npos) return std::nullopt;
  return from + at + 1;
}

// A text typed without "://" ("admin:secret@10.0.0.5/stream", "bob@cam/live") still
// carries userinfo when an '@' comes before its first '/', '?' or '#'. Such a text may
// even parse, with the user name as its scheme, so it is never taken as a URL.
bool has_userinfo_without_authority(std::string_view text) {
  return text.find("://") == std::string_view::npos && end_of_userinfo(text, 0).has_value();
}

SanitizedUrl split_unparsed(std::string_view text) {
  std::string rest(text);
  const auto separator = rest.find("://");
  const std::size_t userinfo_start = separator == std::string::npos ? 0 : separator + 3;
  if (const auto end = end_of_userinfo(rest, userinfo_start)) rest.erase(userinfo_start, *end - userinfo_start);

  const auto question = rest.find('?');
  const auto hash = rest.find('#');
  if (question != std::string::npos && (hash == std::string::npos || question < hash)) {
    const auto query_start = question + 1;
    const auto query_length = hash == std::string::npos ? std::string::npos : hash - query_start;
    if (auto redacted = redact_query(std::string_view(rest).substr(query_start, query_length))) {
      rest.replace(query_start, query_length, *redacted);
    }
  }
  return SanitizedUrl{std::move(rest), std::nullopt, std::nullopt};
}

}  // namespace

std::string percent_decode(std::string_view text) {
  return common::decode_utf8_lossy(url::percent_decode_bytes(text));
}

SanitizedUrl split_url_credentials(std::string_view text) {
  auto parsed = url::Url::parse(text);
  if (!parsed.ok() || (!parsed->host() && has_userinfo_without_authority(text))) return split_unparsed(text);
  auto& url = *parsed;

  SanitizedUrl result;
  if (!url.username().empty()) result.username = percent_decode(url.username());
  if (!url.password().empty()) result.password = percent_decode(url.password());
  url.set_username("");
  url.set_password("");

  if (url.query()) {
    if (auto redacted = redact_query(*url.query())) url.set_query(*redacted);
  }
  result.url = url.href();
  return result;
}

std::string sanitize_url(std::string_view text) { return split_url_credentials(text).url; }

}  // namespace korvane::rtsp::model
