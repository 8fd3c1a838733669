/*
 * Takes camera URLs apart and puts them together again, and makes and checks the ids and names of
 * cameras. split_camera_credentials separates what may be stored from what stays in memory, and
 * url_with_credentials later joins the two for a connection; both use without_userinfo, which
 * looks for '@' in the authority alone and so leaves one in a path or query untouched. No state is
 * kept here: the id counter and the camera list belong to the caller.
 */
#include "services/cameras/camera_text.hpp"

#include <algorithm>
#include <cstdio>

#include "common/unicode_whitespace.hpp"
#include "model/sanitized_url.hpp"

namespace korvane::services::cameras {
namespace {

// The ranges are spelt out, so the result does not depend on the locale as that of isalnum does.
bool is_unreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~';
}

// The URL without user information, secret query values intact.
std::string without_userinfo(std::string_view url) {
  const auto separator = url.find("://");
  if (separator == std::string_view::npos) return std::string(url);
  const auto rest_start = separator + 3;
  const auto authority_end = url.find_first_of("/?#", rest_start);
  const auto authority = url.substr(rest_start, authority_end == std::string_view::npos ? std::string_view::npos
                                                                                        : authority_end - rest_start);
  const auto at = authority.rfind('@');
  if (at == std::string_view::npos) return std::string(url);
  return std::string(url.substr(0, rest_start)) + std::string(url.substr(rest_start + at + 1));
}

}  // namespace

std::string url_with_credentials(std::string_view url, std::string_view username, std::string_view password) {
  // A password without a user name is left out as well.
  if (username.empty()) return std::string(url);
  const auto separator = url.find("://");
  if (separator == std::string_view::npos) return std::string(url);
  const std::string bare = without_userinfo(url);
  // The position found in `url` holds for `bare` too, because removing the user information
  // changes nothing before the authority.
  const auto scheme = bare.substr(0, separator);
  const auto rest = bare.substr(separator + 3);
  std::string result = scheme + "://" + percent_encode_userinfo(username);
  if (!password.empty()) result += ":" + percent_encode_userinfo(password);
  return result + "@" + rest;
}

std::string percent_encode_userinfo(std::string_view text) {
  std::string encoded;
  encoded.reserve(text.size());
  for (const char c : text) {
    // A signed char would be negative from 0x80 on: 0xE9 would print as %FFFFFFE9 and be cut to
    // %FF by the small buffer, where %E9 is wanted.
    const auto byte = static_cast<unsigned char>(c);
    if (is_unreserved(byte)) {
      encoded += c;
    } else {
      char escape[4];
      std::snprintf(escape, sizeof escape, "%%%02X", byte);
      encoded += escape;
    }
  }
  return encoded;
}

std::string unique_camera_id(std::uint64_t& next_camera_number, const std::vector<SavedCamera>& saved) {
  while (true) {
    std::string candidate = "cam-" + std::to_string(next_camera_number);
    // Counts on before the check, so a number is not tried twice, even after its camera is
    // removed. With cam-1 and cam-2 saved and the number at 1, the third pass returns cam-3 and
    // leaves 4.
    ++next_camera_number;
    const bool taken =
        std::any_of(saved.begin(), saved.end(), [&candidate](const SavedCamera& camera) { return camera.id == candidate; });
    if (!taken) return candidate;
  }
}

CameraCredentials split_camera_credentials(std::string_view url, std::string_view username,
                                           std::string_view password) {
  const auto trimmed_url = common::trim_unicode_whitespace(url);
  const auto split = rtsp::model::split_url_credentials(trimmed_url);
  CameraCredentials credentials;
  credentials.sanitized_url = split.url;
  const auto typed_user = common::trim_unicode_whitespace(username);
  credentials.username = !typed_user.empty() ? std::string(typed_user) : split.username.value_or("");
  credentials.password = !password.empty() ? std::string(password) : split.password.value_or("");
  std::string secret_url = without_userinfo(trimmed_url);
  // The first test makes sure that this URL cleans to the stored one, which ffmpeg_url checks
  // again later; the second leaves secret_url empty when cleaning hid nothing.
  if (rtsp::model::sanitize_url(secret_url) == credentials.sanitized_url && secret_url != credentials.sanitized_url) {
    credentials.secret_url = std::move(secret_url);
  }
  return credentials;
}

std::string camera_name_from_url(std::string_view url, const std::optional<std::string>& vendor) {
  const auto separator = url.find("://");
  auto authority = separator == std::string_view::npos ? url : url.substr(separator + 3);
  // Without a slash, find gives npos and substr keeps everything to the end.
  authority = authority.substr(0, authority.find('/'));
  if (const auto at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
  std::string_view host;
  // An IPv6 host has colons of its own, so the port cannot be cut at the first one: "[::1]:554"
  // gives "[::1]", brackets included.
  if (authority.starts_with('[')) {
    const auto close = authority.find(']');
    host = close == std::string_view::npos ? authority : authority.substr(0, close + 1);
  } else {
    host = authority.substr(0, authority.find(':'));
  }
  // Trimming serves only the test for blank; the vendor goes into the name as it was given.
  const bool has_vendor = vendor && !common::trim_unicode_whitespace(*vendor).empty();
  if (host.empty()) return has_vendor ? *vendor : "Camera";
  return has_vendor ? *vendor + " (" + std::string(host) + ")" : "Camera " + std::string(host);
}

// An unknown id leaves the list as it is.
void remove_saved_camera(std::vector<SavedCamera>& saved, std::string_view camera_id) {
  std::erase_if(saved, [camera_id](const SavedCamera& camera) { return camera.id == camera_id; });
}

bool is_valid_camera_id(std::string_view camera_id) {
  // all_of is true for an empty range, so the empty id needs its own test.
  return !camera_id.empty() && std::all_of(camera_id.begin(), camera_id.end(), [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
  });
}

}  // namespace korvane::services::cameras
