#pragma once
// A camera kept on the live wall, as the preferences store it. It never holds a password:
// that lives in the camera manager's memory only.
#include <optional>
#include <string>

#include "domain/enums.hpp"

namespace korvane::backend::shell {

struct SavedCamera {
  std::string id;             // the key of every per-camera map; letters, digits, '-' and '_'
  std::string name;
  std::string sanitized_url;  // no user name, no password, secret query values "<redacted>"
  std::string username;       // may be empty
  domain::TransportPreference transport = domain::TransportPreference::AutoDual;
  std::optional<std::string> vendor;

  bool operator==(const SavedCamera&) const = default;
};

}  // namespace korvane::backend::shell
