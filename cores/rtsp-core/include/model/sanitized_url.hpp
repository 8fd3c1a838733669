#pragma once
// Every URL that is shown, logged, stored or exported goes through here first: the user
// name and password are taken out (for the authorization only) and the values of
// secret-looking query parameters become "<redacted>".
#include <optional>
#include <string>
#include <string_view>

namespace korvane::rtsp::model {

struct SanitizedUrl {
  // The URL without its userinfo and with every secret query value replaced.
  std::string url;
  // Percent-decoded; absent when empty, and always absent when the text is not taken as
  // a URL. Never to be shown, logged, stored or exported.
  std::optional<std::string> username;
  std::optional<std::string> password;

  friend bool operator==(const SanitizedUrl&, const SanitizedUrl&) = default;
};

// Decodes each "%XX" escape ('+' stays '+'); invalid UTF-8 in the result becomes U+FFFD.
std::string percent_decode(std::string_view text);

// Never fails: a text that is not a URL still loses anything that looks like userinfo
// and its secret query values.
SanitizedUrl split_url_credentials(std::string_view text);

// The display-safe text alone; the credentials are dropped.
std::string sanitize_url(std::string_view text);

}  // namespace korvane::rtsp::model
