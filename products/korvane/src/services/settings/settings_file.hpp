#pragma once
// The preferences file: $XDG_CONFIG_HOME/tollvik-software/korvane/settings.json (or the same
// below $HOME/.config). Loaded once at start-up, written after every change through the
// atomic file writer. It holds hosts, user names and paths, so it is created 0600 in
// folders created 0700.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>

#include "services/settings/settings_record.hpp"
#include "common/clock.hpp"
#include "common/result.hpp"

namespace korvane::services::settings {

struct SettingsError {
  enum class Kind : std::uint8_t { Read, Parse, UnsupportedSchema, Write };
  Kind kind = Kind::Read;
  std::string detail;             // Read, Parse, Write
  std::uint32_t schema_version = 0;  // UnsupportedSchema

  // "could not read settings file: …", "settings file is malformed JSON: …",
  // "unsupported settings schema version N", "could not write settings file: …"
  std::string text() const;
  bool operator==(const SettingsError&) const = default;
};
inline std::string error_message(const SettingsError& error) { return error.text(); }

// $XDG_CONFIG_HOME when set and absolute, else $HOME/.config; none without either.
std::optional<std::filesystem::path> user_config_folder();

// Read error "OS configuration directory is unavailable" when there is no such folder.
Result<std::filesystem::path, SettingsError> file_path();

// Nothing stored (no file), the sanitised record, or why it could not be used.
struct NothingStored {};
using LoadOutcome = std::variant<NothingStored, Settings, SettingsError>;

// The file of one run. After a load that found a file it could not use, the first save
// keeps a copy of that file as settings.json.bak-<UTC stamp> before replacing it.
class SettingsFile {
 public:
  // `path` is file_path()'s answer; with an error there, every load and save gives it.
  explicit SettingsFile(Result<std::filesystem::path, SettingsError> path, common::Clock clock = {});

  LoadOutcome load();
  // Writes a sanitised copy with schema version 2; `settings` itself is not changed.
  Result<void, SettingsError> save(const Settings& settings);

 private:
  Result<void, SettingsError> back_up_unusable_file(const std::filesystem::path& path);

  Result<std::filesystem::path, SettingsError> path_;
  common::Clock clock_;
  bool keep_unusable_file_ = false;
};

}  // namespace korvane::services::settings
