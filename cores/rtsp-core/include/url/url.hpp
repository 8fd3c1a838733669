#pragma once
// A URL parsed and serialised by the WHATWG URL Standard, for the schemes a camera
// probe meets: rtsp and rtsps (non-special: opaque host, no default port) and the
// special schemes http, https, ws, wss, ftp and file as they appear in SDP controls.
// Hosts with non-ASCII characters in special URLs are refused ("invalid international
// domain name"): cameras and SDP controls use ASCII host names.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.hpp"

namespace korvane::url {

class Url {
 public:
  // Parses `input` as an absolute URL, or as a reference resolved against `base` when one
  // is given. Errors are the texts "empty host", "invalid international domain name",
  // "invalid port number", "invalid IPv4 address", "invalid IPv6 address",
  // "invalid domain character", "relative URL without a base",
  // "relative URL with a cannot-be-a-base base" and "URLs more than 4 GB are not supported".
  static Result<Url> parse(std::string_view input, const Url* base = nullptr);

  // The serialisation ("href").
  std::string href() const;

  // Lower-case scheme without the ':'.
  const std::string& scheme() const { return scheme_; }
  // Percent-encoded as the parser keeps them; empty when absent.
  const std::string& username() const { return username_; }
  const std::string& password() const { return password_; }
  // The serialised host (an IPv6 address in brackets); absent for URLs without one
  // (such as "mailto:x"); empty for "file:///x" and "rtsp:///x".
  const std::optional<std::string>& host() const { return host_; }
  // Absent when the URL has none or it equals the scheme's default port.
  std::optional<std::uint16_t> port() const { return port_; }
  // The serialised path ("/a/b", or the opaque path of "mailto:x").
  std::string path() const;
  bool has_opaque_path() const { return opaque_path_.has_value(); }
  // Without the leading '?' / '#'; absent when the URL has none, empty when it has an
  // empty one ("rtsp://h/?").
  const std::optional<std::string>& query() const { return query_; }
  const std::optional<std::string>& fragment() const { return fragment_; }

  // The standard's setters. The user name and password setters do nothing when the URL
  // cannot have credentials (no host, an empty host, or the file scheme). An empty
  // password removes the password. set_query(nullopt) removes the query; any other
  // value, the empty one included, becomes the query as given (a leading '?' is kept as
  // part of it), percent-encoded with the query set of the URL's scheme.
  void set_username(std::string_view value);
  void set_password(std::string_view value);
  void set_query(std::optional<std::string_view> value);

  friend bool operator==(const Url&, const Url&) = default;

 private:
  friend class Parser;

  bool is_special() const;
  bool cannot_have_credentials_or_port() const;

  std::string scheme_;
  std::string username_;
  std::string password_;
  std::optional<std::string> host_;
  std::optional<std::uint16_t> port_;
  std::vector<std::string> path_segments_;
  std::optional<std::string> opaque_path_;
  std::optional<std::string> query_;
  std::optional<std::string> fragment_;
};

}  // namespace korvane::url
