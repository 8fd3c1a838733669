/*
 * Pairs a server's digest challenge with one random client nonce and builds each request's
 * Authorization header from them, counting the headers it hands out.
 */
#include "auth/connection_auth.hpp"

#include <openssl/rand.h>

#include <limits>

#include "auth/authorization.hpp"
#include "auth/digest_hash.hpp"

namespace korvane::rtsp::auth {

std::optional<std::string> draw_client_nonce() {
  unsigned char bytes[16];
  // Without random bytes there is no nonce, and so no ConnectionAuth; success gives 32 hex digits.
  if (RAND_bytes(bytes, sizeof bytes) != 1) return std::nullopt;
  return lower_hex(bytes, sizeof bytes);
}

std::optional<ConnectionAuth> ConnectionAuth::store(AuthChallenge challenge) {
  auto client_nonce = draw_client_nonce();
  if (!client_nonce) return std::nullopt;
  return ConnectionAuth(std::move(challenge), std::move(*client_nonce));
}

std::optional<std::string> ConnectionAuth::next_authorization(std::string_view method,
                                                              std::string_view uri,
                                                              std::string_view user,
                                                              std::string_view password) {
  // The count stays at 4,294,967,295 once reached instead of wrapping to 0.
  const std::uint32_t next = nonce_count_ == std::numeric_limits<std::uint32_t>::max()
                                 ? nonce_count_
                                 : nonce_count_ + 1;
  auto header = authorization_header(challenge_, method, uri, user, password, next, client_nonce_);
  // A header that could not be built uses up no count; the next attempt gets the same number.
  if (header) nonce_count_ = next;
  return header;
}

}  // namespace korvane::rtsp::auth
