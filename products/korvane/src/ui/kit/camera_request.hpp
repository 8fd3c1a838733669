#pragma once
// What a page hands the shell to add a camera: the add-camera form's fields, or the overview's
// Watch button. The password goes to memory only.
#include <optional>
#include <string>

#include "domain/enums.hpp"

namespace korvane::ui::kit {

struct AddCameraRequest {
  std::string name;
  std::string url;
  std::string username;
  std::string password;
  std::optional<std::string> vendor;
  bool watch_now = false;
  domain::TransportPreference transport = domain::TransportPreference::AutoDual;

  bool operator==(const AddCameraRequest&) const = default;
};

}  // namespace korvane::ui::kit
