/*
 * Adds a camera to the settings or updates the one already there. The URL is split first, because
 * its sanitized form is the key of the search; both branches then leave `camera` on the record
 * that is copied for the caller and pushed to the recent sources.
 */
#include "services/cameras/camera_book.hpp"

#include <algorithm>

#include "common/unicode_whitespace.hpp"

namespace korvane::services::cameras {

std::optional<KeptCamera> keep_camera(settings::Settings& settings, std::uint64_t& next_camera_number,
                                      const CameraEntry& entry) {
  const std::string url(common::trim_unicode_whitespace(entry.url));
  if (url.empty()) return std::nullopt;
  CameraCredentials credentials = split_camera_credentials(url, entry.username, entry.password);
  const std::string name(common::trim_unicode_whitespace(entry.name));

  auto& saved_cameras = settings.saved_cameras;
  auto camera = std::find_if(saved_cameras.begin(), saved_cameras.end(), [&](const settings::SavedCamera& saved) {
    return saved.sanitized_url == credentials.sanitized_url;
  });
  if (camera != saved_cameras.end()) {
    // A blank field keeps the stored value, so adding a camera again by its URL alone does not
    // wipe its name. The transport has no blank value and is overwritten.
    if (!name.empty()) camera->name = name;
    if (!credentials.username.empty()) camera->username = credentials.username;
    camera->transport = entry.transport;
    if (entry.vendor) camera->vendor = entry.vendor;
  } else {
    settings::SavedCamera added;
    added.id = unique_camera_id(next_camera_number, saved_cameras);
    added.name = name.empty() ? camera_name_from_url(credentials.sanitized_url, entry.vendor) : name;
    added.sanitized_url = credentials.sanitized_url;
    added.username = credentials.username;
    added.vendor = entry.vendor;
    added.transport = entry.transport;
    saved_cameras.push_back(std::move(added));
    // push_back may move the whole list and leaves the old iterator unusable, so it is set to the
    // new last record before it is read below.
    camera = saved_cameras.end() - 1;
  }
  KeptCamera kept{*camera, std::move(credentials)};
  settings::recent_push(settings, settings::RecentSourceKind::LiveUrl, kept.saved.name, kept.saved.sanitized_url,
                        entry.transport);
  return kept;
}

}  // namespace korvane::services::cameras
