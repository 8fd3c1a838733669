#pragma once
// The hash functions of HTTP Digest authentication, through OpenSSL's EVP interface.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace korvane::rtsp::auth {

std::string lower_hex(const unsigned char* bytes, std::size_t length);

// Lower-case hexadecimal digests; none only when the crypto library refuses the
// algorithm (MD5 is unavailable under a FIPS-only configuration).
std::optional<std::string> md5_hex(std::string_view bytes);
std::optional<std::string> sha256_hex(std::string_view bytes);

}  // namespace korvane::rtsp::auth
