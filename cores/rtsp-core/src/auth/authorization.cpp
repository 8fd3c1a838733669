/*
 * Turns one challenge and a set of credentials into the text of an Authorization value. The entry
 * point screens the credentials first, then branches on the scheme held in the challenge; the
 * Digest branch also screens the request and server values, hashes them in stages and assembles
 * the parameters. An empty optional from a step abandons the whole value, so a partly built header
 * is not returned. Nothing is remembered between calls: the nonce count and client nonce come in
 * as arguments, and keeping them in step with the requests sent is up to the caller.
 */
#include "auth/authorization.hpp"

#include <cstdio>

#include "auth/digest_hash.hpp"
#include "common/ascii.hpp"
#include "common/base64.hpp"
#include "common/unicode_whitespace.hpp"

namespace korvane::rtsp::auth {
namespace {

bool has_control_character(std::string_view s) {
  for (char c : s) {
    // Where plain char is signed, a UTF-8 byte such as 0xC3 would be negative and pass the test
    // below 0x20; the cast keeps non-ASCII names and passwords usable.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) return true;
  }
  return false;
}

// A server or caller value that would end the header line or the text early.
bool breaks_header(std::string_view s) { return s.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos; }

// RFC 7616 quoted-string: '"' and '\' are escaped.
std::string quoted(std::string_view value) {
  std::string out = "\"";
  for (char c : value) {
    if (c == '"' || c == '\\') out.push_back('\\');
    out.push_back(c);
  }
  out.push_back('"');
  return out;
}

std::optional<std::string> lookup(const ChallengeParams& params, const char* key) {
  const auto found = params.find(key);
  if (found == params.end()) return std::nullopt;
  return found->second;
}

// Walks the comma-separated list and compares whole trimmed items, so "auth-int, auth" matches on
// its second item while "auth-int" alone does not. On the last item comma is npos, and substr then
// takes all that is left.
bool offers_qop_auth(const std::optional<std::string>& qop) {
  if (!qop) return false;
  std::string_view rest = *qop;
  while (true) {
    const auto comma = rest.find(',');
    if (common::trim_unicode_whitespace(rest.substr(0, comma)) == "auth") return true;
    if (comma == std::string_view::npos) return false;
    rest.remove_prefix(comma + 1);
  }
}

std::string nonce_count_hex(std::uint32_t nonce_count) {
  // Eight hex digits and the terminating NUL: a 32-bit count fills this exactly at ffffffff, and 1
  // becomes 00000001.
  char buffer[9];
  std::snprintf(buffer, sizeof buffer, "%08x", nonce_count == 0 ? 1u : nonce_count);
  return buffer;
}

std::string basic_header(std::string_view user, std::string_view password) {
  std::string credentials(user);
  credentials += ':';
  credentials += password;
  return "Basic " + common::encode(credentials);
}

std::optional<std::string> digest_header(const ChallengeParams& params, std::string_view method,
                                         std::string_view uri, std::string_view user,
                                         std::string_view password, std::uint32_t nonce_count,
                                         std::string_view client_nonce) {
  const auto realm = lookup(params, "realm");
  const auto nonce = lookup(params, "nonce");
  if (!realm || !nonce) return std::nullopt;
  const auto algorithm = lookup(params, "algorithm");
  const auto opaque = lookup(params, "opaque");
  // These values come from the server and are echoed into the header; quoted() escapes only quotes
  // and backslashes, so line breaks and NUL must be refused here.
  for (const auto* value : {&*realm, &*nonce}) {
    if (breaks_header(*value)) return std::nullopt;
  }
  if ((algorithm && breaks_header(*algorithm)) || (opaque && breaks_header(*opaque))) {
    return std::nullopt;
  }

  const bool qop_auth = offers_qop_auth(lookup(params, "qop"));
  const std::string nc = nonce_count_hex(nonce_count);
  // A missing algorithm is hashed as MD5, yet the parameter is written further down only if the
  // server sent one. "SHA-256-sess" sets both flags below, as one looks at the start of the name
  // and the other at its end.
  const std::string algorithm_upper = common::ascii_uppercase(algorithm.value_or("MD5"));
  const bool use_sha256 =
      algorithm_upper.starts_with("SHA-256") || algorithm_upper.starts_with("SHA256");
  const bool session_variant = algorithm_upper.ends_with("-SESS");
  const auto hash = [use_sha256](const std::string& s) {
    return use_sha256 ? sha256_hex(s) : md5_hex(s);
  };

  auto ha1 = hash(std::string(user) + ":" + *realm + ":" + std::string(password));
  // The session variants hash the first result again with both nonces, so this must come before
  // the response is computed from ha1.
  if (ha1 && session_variant) ha1 = hash(*ha1 + ":" + *nonce + ":" + std::string(client_nonce));
  const auto ha2 = hash(std::string(method) + ":" + std::string(uri));
  if (!ha1 || !ha2) return std::nullopt;
  // The nc text hashed here is the same string written to the header; the server repeats the
  // calculation from the header's values, so the two must stay identical.
  const auto response =
      qop_auth ? hash(*ha1 + ":" + *nonce + ":" + nc + ":" + std::string(client_nonce) +
                      ":auth:" + *ha2)
               : hash(*ha1 + ":" + *nonce + ":" + *ha2);
  if (!response) return std::nullopt;

  std::string header = "Digest username=" + quoted(user) + ", realm=" + quoted(*realm) +
                       ", nonce=" + quoted(*nonce) + ", uri=" + quoted(uri) +
                       ", response=" + quoted(*response);
  if (algorithm) header += ", algorithm=" + *algorithm;
  if (qop_auth) header += ", qop=auth, nc=" + nc + ", cnonce=" + quoted(client_nonce);
  if (opaque) header += ", opaque=" + quoted(*opaque);
  return header;
}

}  // namespace

std::optional<std::string> authorization_header(const AuthChallenge& challenge,
                                                std::string_view method, std::string_view uri,
                                                std::string_view user, std::string_view password,
                                                std::uint32_t nonce_count,
                                                std::string_view client_nonce) {
  if (user.empty() || has_control_character(user) || has_control_character(password)) {
    return std::nullopt;
  }
  if (std::holds_alternative<AuthChallenge::Basic>(challenge.scheme)) {
    return basic_header(user, password);
  }
  // Checked only after the Basic branch has returned, because Basic uses neither the method nor
  // the URI.
  if (breaks_header(method) || breaks_header(uri)) return std::nullopt;
  return digest_header(std::get<AuthChallenge::Digest>(challenge.scheme).params, method, uri,
                       user, password, nonce_count, client_nonce);
}

}  // namespace korvane::rtsp::auth
