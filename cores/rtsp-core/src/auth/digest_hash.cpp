/*
 * Hashes bytes in one call through OpenSSL's EVP interface and writes the digest as lower-case
 * hex, with digest_hex shared by both algorithms.
 */
#include "auth/digest_hash.hpp"

#include <openssl/evp.h>

namespace korvane::rtsp::auth {
namespace {

std::optional<std::string> digest_hex(std::string_view bytes, const EVP_MD* md) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  // The buffer fits the longest EVP digest; length receives the bytes actually written, 16 for MD5
  // and 32 for SHA-256.
  if (md == nullptr || EVP_Digest(bytes.data(), bytes.size(), digest, &length, md, nullptr) != 1) {
    return std::nullopt;
  }
  return lower_hex(digest, length);
}

}  // namespace

std::string lower_hex(const unsigned char* bytes, std::size_t length) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(length * 2);
  for (std::size_t i = 0; i < length; ++i) {
    // The high nibble goes first: byte 0x3A becomes "3a".
    hex.push_back(kHex[bytes[i] >> 4]);
    hex.push_back(kHex[bytes[i] & 0x0F]);
  }
  return hex;
}

std::optional<std::string> md5_hex(std::string_view bytes) { return digest_hex(bytes, EVP_md5()); }

std::optional<std::string> sha256_hex(std::string_view bytes) {
  return digest_hex(bytes, EVP_sha256());
}

}  // namespace korvane::rtsp::auth
