#pragma once
// What a native file dialog is asked to show: open or save, a title, file-type filters and,
// for a save, the proposed file name.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.hpp"

namespace korvane::system::dialog {

struct DialogFilterError {
  enum class Kind : std::uint8_t { EmptyLabel, EmptyExtensions, InvalidExtension };
  Kind kind = Kind::EmptyLabel;
  std::string extension;  // InvalidExtension: exactly as the caller passed it

  // `EmptyLabel`, `EmptyExtensions`, `InvalidExtension("…")`
  std::string debug_form() const;
  bool operator==(const DialogFilterError&) const = default;
};
inline std::string error_message(const DialogFilterError& error) { return error.debug_form(); }

// Trimmed, without leading dots, ASCII lower case; only letters, digits, "_" and "-".
Result<std::string, DialogFilterError> normalize_extension(std::string_view extension);

struct DialogFilter {
  std::string label;                    // trimmed, never empty
  std::vector<std::string> extensions;  // normalised, sorted, no duplicates, at least one

  static Result<DialogFilter, DialogFilterError> make(std::string_view label,
                                                      const std::vector<std::string_view>& extensions);
  bool operator==(const DialogFilter&) const = default;
};

enum class FileDialogKind : std::uint8_t { OpenFile, SaveFile };

struct FileDialogRequest {
  FileDialogKind kind = FileDialogKind::OpenFile;
  std::optional<std::string> title;
  std::vector<DialogFilter> filters;
  std::string default_file_name;  // SaveFile only

  // A title that is blank after trimming clears it; any other is kept untrimmed.
  FileDialogRequest& set_title(std::string_view text);
  FileDialogRequest& add_filter(DialogFilter filter);
};

}  // namespace korvane::system::dialog
