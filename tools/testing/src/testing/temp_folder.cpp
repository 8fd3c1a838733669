/*
 * Makes a uniquely named folder with mkdtemp and deletes it on destruction; an empty path_ means
 * there is nothing to own.
 */
#include "testing/temp_folder.hpp"

#include <stdlib.h>

#include <system_error>
#include <utility>

namespace korvane::testing {

TempFolder::TempFolder(std::string_view prefix) {
  std::error_code error;
  const auto base = std::filesystem::temp_directory_path(error);
  if (error) return;
  std::string pattern = (base / (std::string(prefix) + "-XXXXXX")).string();
  if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
}

// Emptying the source keeps its destructor from deleting the folder now owned here.
TempFolder::TempFolder(TempFolder&& other) noexcept : path_(std::exchange(other.path_, {})) {}

TempFolder::~TempFolder() {
  if (path_.empty()) return;
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace korvane::testing
