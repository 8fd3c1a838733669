#pragma once
// The steps of the atomic writer, one function each, so that each can be tested alone.
#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "common/result.hpp"

namespace korvane::backend::atomic_file {

inline constexpr std::string_view kTempPrefix = ".output-";
inline constexpr std::string_view kTempSuffix = ".part";
inline constexpr std::size_t kTempRandomChars = 6;
inline constexpr std::uint32_t kMaxTempNames = 65'536;

// Draws one character from the 62 ASCII letters and digits.
using RandomChar = std::function<char()>;
RandomChar default_random_char();

// The open temporary file. Until persisted, dropping it deletes the path and closes the
// handle, ignoring errors on the way.
class TempFile {
 public:
  TempFile(int fd, std::filesystem::path path) : fd_(fd), path_(std::move(path)) {}
  TempFile(TempFile&& other) noexcept;
  TempFile& operator=(TempFile&&) = delete;
  TempFile(const TempFile&) = delete;
  ~TempFile();

  int fd() const { return fd_; }
  const std::filesystem::path& path() const { return path_; }

  // Deletes the path and closes the handle now.
  void discard();
  // Closes the handle; the path is still deleted on drop until released.
  Result<void> close_for_rename();
  // The path now belongs to someone else (it was renamed): nothing is deleted any more.
  void release() { path_.clear(); }

 private:
  int fd_ = -1;
  std::filesystem::path path_;
};

// Where the target stands now: nothing or a regular file that may be replaced, or the
// error that forbids writing ("is a directory", "permission denied", or the system's).
struct TargetState {
  bool exists = false;
  mode_t permission_bits = 0;
};
Result<TargetState> check_target(const std::filesystem::path& target);

// The canonical folder of the target joined with its file name, symbolic links at the
// target followed to their final name so that the link itself survives the rename.
Result<std::filesystem::path> resolve_target(const std::filesystem::path& target);

// Creates ".output-XXXXXX.part" in `folder`, never opening an existing file. The mode is
// given to the system as is (the umask applies).
Result<TempFile> create_temp(const std::filesystem::path& folder, mode_t mode, const RandomChar& random_char);

// Writes every byte, retrying interrupted writes.
Result<void> write_all(int fd, std::span<const std::uint8_t> bytes);

// Flushes, closes, checks the target again and renames over it; then flushes the folder so
// the rename itself survives a crash.
Result<void> persist(TempFile temp, const std::filesystem::path& resolved_target);

// " at path \"...\"" with backslashes and quotes escaped: the suffix of creation errors.
std::string at_path_suffix(const std::filesystem::path& path);

}  // namespace korvane::backend::atomic_file
