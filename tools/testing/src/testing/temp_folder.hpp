#pragma once
// A fresh folder of the test's own under the system's temporary folder, removed with all it
// holds when the object goes.
#include <filesystem>
#include <string>
#include <string_view>

namespace korvane::testing {

class TempFolder {
 public:
  // `prefix` names the folder, so a folder left by a killed test says where it came from.
  explicit TempFolder(std::string_view prefix = "korvane-test");
  TempFolder(TempFolder&& other) noexcept;
  TempFolder& operator=(TempFolder&&) = delete;
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  ~TempFolder();

  // Empty if the folder could not be made (tests ASSERT on ok()).
  bool ok() const { return !path_.empty(); }
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::filesystem::path& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

}  // namespace korvane::testing
