#pragma once
// The small text functions behind adding, naming, watching and removing wall cameras.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "services/settings/settings_record.hpp"

namespace korvane::services::cameras {

using settings::SavedCamera;

// What the add-camera form's URL and fields come to. Only `sanitized_url` and `username`
// are ever stored or shown.
struct CameraCredentials {
  std::string sanitized_url;
  std::string username;
  std::string password;
  // The URL without user information but with its secret query values (which the sanitized
  // URL shows as "<redacted>"); empty when it has none. Kept in memory beside the password.
  std::string secret_url;
};

// `url` with the user name and password as its user information (percent-encoded), for
// FFmpeg only. An empty user name leaves the URL unchanged; an older user information in
// the authority is replaced.
std::string url_with_credentials(std::string_view url, std::string_view username, std::string_view password);

// Keeps A-Z a-z 0-9 - . _ ~ and turns every other byte into %XX (upper-case hex).
std::string percent_encode_userinfo(std::string_view text);

// "cam-{n}" for the first n from `next_camera_number` on that no saved camera uses; the
// number moves past it.
std::string unique_camera_id(std::uint64_t& next_camera_number, const std::vector<SavedCamera>& saved);

// Typed fields win over the URL's own: a typed user name (trimmed) when not empty, a typed
// password (exactly as typed) when not empty.
CameraCredentials split_camera_credentials(std::string_view url, std::string_view username,
                                           std::string_view password);

// "{vendor} ({host})" with a vendor that is not blank, else "Camera {host}"; no host gives
// the vendor alone or "Camera".
std::string camera_name_from_url(std::string_view url, const std::optional<std::string>& vendor);

void remove_saved_camera(std::vector<SavedCamera>& saved, std::string_view camera_id);

// Camera ids name threads, texture names and suggested file names: only letters, digits,
// '-' and '_' are accepted, and at least one of them.
bool is_valid_camera_id(std::string_view camera_id);

}  // namespace korvane::services::cameras
