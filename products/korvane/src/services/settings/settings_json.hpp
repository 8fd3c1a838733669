#pragma once
// The JSON text of the preferences: every key always written, in a fixed order; read
// strictly (known keys at most once, enumerations by their exact texts, null only for a
// camera's vendor), with missing top-level keys taking their defaults.
#include <string>
#include <string_view>

#include "services/settings/settings_record.hpp"
#include "common/result.hpp"

namespace korvane::services::settings {

// Two-space indent, no line feed after the closing brace.
std::string serialize(const Settings& settings);

// Neither sanitises nor checks the schema version. The error is the reader's message
// followed by " at line L column C".
Result<Settings> from_json(std::string_view bytes);

}  // namespace korvane::services::settings
