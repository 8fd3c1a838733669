#pragma once
// The value of the Authorization header for a stored challenge: Basic (RFC 7617) or Digest
// (RFC 2617, RFC 7616) with MD5 or SHA-256 and their -sess variants, qop "auth" only.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "auth/challenge.hpp"

namespace korvane::rtsp::auth {

// `uri` is the request target exactly as written on the request line; `nonce_count` is the
// count of requests sent under the challenge (0 is taken as 1); `client_nonce` is the one
// drawn for the connection (see ConnectionAuth). None when the user name is empty, when a
// Digest challenge lacks realm or nonce, when the user name or password holds a control
// character, or when a value would break the header (CR, LF or NUL).
std::optional<std::string> authorization_header(const AuthChallenge& challenge,
                                                std::string_view method, std::string_view uri,
                                                std::string_view user, std::string_view password,
                                                std::uint32_t nonce_count,
                                                std::string_view client_nonce);

}  // namespace korvane::rtsp::auth
