/*
 * Loads and saves the settings as JSON and turns file-system failures into SettingsError values.
 * SettingsFile holds the answer of file_path, so an error there is returned by load and save
 * before they touch the disk. load reads, parses, checks the schema version and sanitises; when it
 * rejects the content it sets keep_unusable_file_. The next save on the same object then copies
 * that file aside before the atomic writer replaces it, so load has to run before the first save.
 */
#include "services/settings/settings_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "services/settings/settings_json.hpp"
#include "backend/atomic_file/atomic_file.hpp"

namespace korvane::services::settings {
namespace {

namespace fs = std::filesystem;

constexpr unsigned kFileMode = 0600;
constexpr mode_t kFolderMode = 0700;

SettingsError read_error(std::string detail) { return {SettingsError::Kind::Read, std::move(detail), 0}; }
SettingsError write_error(std::string detail) { return {SettingsError::Kind::Write, std::move(detail), 0}; }

std::string os_text(int error_number) { return std::strerror(error_number); }

// Like create_directories, but every folder it makes is private to the user.
Result<void, SettingsError> make_private_folders(const fs::path& folder) {
  // Ends the recursion for a relative path, whose topmost parent is empty.
  if (folder.empty()) return {};
  std::error_code ec;
  // A folder that already exists ends the recursion and keeps the mode it has.
  if (fs::is_directory(folder, ec)) return {};
  // mkdir makes one level only, so missing parents are made first, from the outermost inwards.
  if (auto parent = make_private_folders(folder.parent_path()); !parent.ok()) return parent;
  // EEXIST is accepted because another process may make the folder between the check above and
  // this call.
  if (::mkdir(folder.c_str(), kFolderMode) != 0 && errno != EEXIST) return write_error(os_text(errno));
  return {};
}

// Read with the system's own calls, so that a folder or another file that cannot be read is
// a read error with the system's reason rather than an empty document.
Result<std::string, SettingsError> read_file(const fs::path& path) {
  // Opening a folder read-only succeeds on Linux; it is the read below that then fails with
  // EISDIR. O_CLOEXEC keeps the descriptor out of programs started meanwhile.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return read_error(os_text(errno));
  std::string bytes;
  char chunk[16384];
  for (;;) {
    const ssize_t got = ::read(fd, chunk, sizeof chunk);
    // A signal interrupted the read before any byte came, so it is simply tried again.
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      // Saved first, because close may overwrite errno.
      const int error_number = errno;
      ::close(fd);
      return read_error(os_text(error_number));
    }
    if (got == 0) break;
    bytes.append(chunk, std::size_t(got));
  }
  ::close(fd);
  return bytes;
}

// "20261217T054500Z"
std::string file_stamp(common::TimePoint now) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  std::tm utc{};
  // Fills the caller's own buffer, unlike gmtime, whose shared one another thread could overwrite.
  gmtime_r(&seconds, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
  return text;
}

}  // namespace

std::string SettingsError::text() const {
  switch (kind) {
    case Kind::Read: return "could not read settings file: " + detail;
    case Kind::Parse: return "settings file is malformed JSON: " + detail;
    case Kind::UnsupportedSchema: return "unsupported settings schema version " + std::to_string(schema_version);
    case Kind::Write: return "could not write settings file: " + detail;
  }
  // Reached only by a value outside the enumeration, as each named kind returns above.
  return detail;
}

std::optional<fs::path> user_config_folder() {
  // An empty or relative value is passed over: "config" would depend on the working directory, so
  // HOME is tried instead.
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg != nullptr && fs::path(xdg).is_absolute()) {
    return fs::path(xdg);
  }
  // An empty HOME would give the relative path ".config", so it counts as unset.
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') return fs::path(home) / ".config";
  return std::nullopt;
}

Result<fs::path, SettingsError> file_path() {
  const auto folder = user_config_folder();
  if (!folder) return read_error("OS configuration directory is unavailable");
  return *folder / "tollvik-software" / "korvane" / "settings.json";
}

SettingsFile::SettingsFile(Result<fs::path, SettingsError> path, common::Clock clock)
    : path_(std::move(path)), clock_(std::move(clock)) {}

LoadOutcome SettingsFile::load() {
  if (!path_.ok()) return path_.error();
  std::error_code ec;
  // No file is the normal state of a first start, not an error.
  if (!fs::exists(*path_, ec)) return NothingStored{};
  auto bytes = read_file(*path_);
  if (!bytes.ok()) return bytes.error();
  auto parsed = from_json(*bytes);
  if (!parsed.ok()) {
    keep_unusable_file_ = true;
    return SettingsError{SettingsError::Kind::Parse, parsed.error_text(), 0};
  }
  // Only a higher version is refused: with kSchemaVersion at 2, a file of version 3 stops here,
  // while 1 and 2 go on to be sanitised.
  if (parsed->schema_version > kSchemaVersion) {
    keep_unusable_file_ = true;
    return SettingsError{SettingsError::Kind::UnsupportedSchema, {}, parsed->schema_version};
  }
  parsed->sanitize();
  return std::move(*parsed);
}

Result<void, SettingsError> SettingsFile::back_up_unusable_file(const fs::path& path) {
  fs::path backup = path;
  // += extends the file name itself, giving settings.json.bak-20261217T054500Z; the / operator
  // would name an entry below it.
  backup += ".bak-" + file_stamp(clock_.now());
  std::error_code ec;
  // A newer program's file or a hand-edited one is the user's data: keep it before the
  // defaults replace it. A failed copy stops the save rather than lose the file.
  if (!fs::copy_file(path, backup, fs::copy_options::skip_existing, ec) && ec) {
    // copy_file also returns false, but without an error, when it skips an existing backup; that
    // case does not come here.
    return write_error("could not keep a copy of the unusable file: " + ec.message());
  }
  ::chmod(backup.c_str(), kFileMode);
  return {};
}

Result<void, SettingsError> SettingsFile::save(const Settings& settings) {
  if (!path_.ok()) return path_.error();
  const fs::path& path = *path_;
  if (auto folders = make_private_folders(path.parent_path()); !folders.ok()) return folders;

  Settings copy = settings;
  // Set whatever version the caller's record carries, so the file states the format it is written
  // in.
  copy.schema_version = kSchemaVersion;
  copy.sanitize();
  const std::string bytes = serialize(copy);

  // Whatever stands at the file's place and is not a file (a folder) is the user's: it is
  // neither replaced nor copied.
  std::error_code ec;
  // symlink_status looks at the entry itself, so a link to a folder is not taken for a folder
  // here.
  if (const auto status = fs::symlink_status(path, ec); fs::exists(status) && fs::is_directory(status)) {
    return write_error(os_text(EISDIR));
  }
  if (keep_unusable_file_) {
    // The file may have been removed since load, which leaves nothing to copy.
    if (fs::exists(path, ec)) {
      // Returning here leaves the flag set, so the next save tries the copy again before it
      // replaces anything.
      if (auto kept = back_up_unusable_file(path); !kept.ok()) return kept;
    }
    // Cleared only once the copy exists, so later saves make no further backups; should the write
    // below fail, the copy is already there.
    keep_unusable_file_ = false;
  }
  auto written = backend::atomic_file::write(path, bytes, {.new_file_mode = kFileMode});
  if (!written.ok()) return write_error(written.error_text());
  return {};
}

}  // namespace korvane::services::settings
