/*
 * Serialises a URL from its stored parts and changes its credentials and query. href() joins the
 * parts and adds the separators, which the fields themselves do not hold. The setters
 * percent-encode on the way in, so href() and path() copy the stored text without encoding it
 * again.
 */
#include "url/url.hpp"

#include <string>

#include "url/percent_encoding.hpp"

namespace korvane::url {

bool Url::is_special() const {
  return scheme_ == "http" || scheme_ == "https" || scheme_ == "ws" || scheme_ == "wss" || scheme_ == "ftp" ||
         scheme_ == "file";
}

bool Url::cannot_have_credentials_or_port() const {
  // The null test has to come first, because the next one dereferences host_.
  return !host_ || host_->empty() || scheme_ == "file";
}

std::string Url::path() const {
  if (opaque_path_) return *opaque_path_;
  std::string out;
  // The '/' goes before each segment, so a trailing slash is stored as an empty last segment: "a",
  // "" gives "/a/".
  for (const auto& segment : path_segments_) {
    out += '/';
    out += segment;
  }
  return out;
}

std::string Url::href() const {
  std::string out = scheme_ + ':';
  if (host_) {
    out += "//";
    // A password alone still needs the separators: ":pw@".
    if (!username_.empty() || !password_.empty()) {
      out += username_;
      if (!password_.empty()) out += ':' + password_;
      out += '@';
    }
    out += *host_;
    if (port_) out += ':' + std::to_string(*port_);
  } else if (!opaque_path_ && path_segments_.size() > 1 && path_segments_[0].empty()) {
    // Keeps "web+demo:/.//not-a-host/" from reading back as a URL with a host.
    out += "/.";
  }
  out += path();
  if (query_) out += '?' + *query_;
  if (fragment_) out += '#' + *fragment_;
  return out;
}

void Url::set_username(std::string_view value) {
  // The call is dropped silently and the old value stays.
  if (cannot_have_credentials_or_port()) return;
  username_ = percent_encode(value, EncodeSet::userinfo);
}

void Url::set_password(std::string_view value) {
  if (cannot_have_credentials_or_port()) return;
  password_ = percent_encode(value, EncodeSet::userinfo);
}

void Url::set_query(std::optional<std::string_view> value) {
  if (!value) {
    query_.reset();
    // An opaque path's trailing spaces would otherwise end the serialisation and be
    // lost when it is parsed again.
    if (opaque_path_ && !fragment_) {
      while (!opaque_path_->empty() && opaque_path_->back() == ' ') opaque_path_->pop_back();
    }
    return;
  }
  const auto set = is_special() ? EncodeSet::special_query : EncodeSet::query;
  std::string query;
  for (char c : *value) {
    // Tabs and line breaks are removed, not escaped: "a\nb" is stored as "ab".
    if (c != '\t' && c != '\n' && c != '\r') append_percent_encoded(query, c, set);
  }
  query_ = std::move(query);
}

}  // namespace korvane::url
