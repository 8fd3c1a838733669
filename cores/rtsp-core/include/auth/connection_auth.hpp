#pragma once
// The authorization state of one RTSP connection after a 401: the chosen challenge, the
// client nonce drawn for it and the count of requests sent under it.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "auth/challenge.hpp"

namespace korvane::rtsp::auth {

// 16 random bytes as 32 lower-case hexadecimal digits; none when the random source fails.
std::optional<std::string> draw_client_nonce();

class ConnectionAuth {
 public:
  // Stores the challenge with a freshly drawn client nonce; none when no nonce can be drawn.
  static std::optional<ConnectionAuth> store(AuthChallenge challenge);

  // The Authorization value for the next request (method and request target as written on
  // its request line). Each value returned counts as one request sent under the challenge.
  std::optional<std::string> next_authorization(std::string_view method, std::string_view uri,
                                                std::string_view user,
                                                std::string_view password);

  const AuthChallenge& challenge() const { return challenge_; }
  std::uint32_t nonce_count() const { return nonce_count_; }

 private:
  ConnectionAuth(AuthChallenge challenge, std::string client_nonce)
      : challenge_(std::move(challenge)), client_nonce_(std::move(client_nonce)) {}

  AuthChallenge challenge_;
  std::string client_nonce_;
  std::uint32_t nonce_count_ = 0;
};

}  // namespace korvane::rtsp::auth
