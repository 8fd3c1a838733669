#pragma once
// The wall's list of saved cameras as the add-camera form and Remove change it: a camera is
// found by its sanitized URL or added under a new id, and every addition goes to the front of
// the recent sources. The password is handed back, never stored.
#include <cstdint>
#include <optional>
#include <string>

#include "services/cameras/camera_text.hpp"
#include "services/settings/settings_record.hpp"

namespace korvane::services::cameras {

// What the add-camera form gives for a camera.
struct CameraEntry {
  std::string name;
  std::string url;
  std::string username;
  std::string password;
  std::optional<std::string> vendor;
  settings::TransportPreference transport = settings::TransportPreference::AutoDual;
};

struct KeptCamera {
  settings::SavedCamera saved;  // a copy of the record as it now stands in the settings
  CameraCredentials credentials;
};

// Updates the saved camera with the same sanitized URL (a non-blank name or user name, the
// transport, a vendor when one is given) or adds one named from the URL when the name is
// blank, then pushes it to the recent sources. A blank URL changes nothing. Does not save.
std::optional<KeptCamera> keep_camera(settings::Settings& settings, std::uint64_t& next_camera_number,
                                      const CameraEntry& entry);

}  // namespace korvane::services::cameras
