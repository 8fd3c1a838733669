/*
 * Carries out the steps behind an atomic file replacement with POSIX calls. The target is checked
 * and its links resolved first, then a uniquely named file is created, filled and handed to
 * persist, which flushes, closes, checks again and renames in that order. TempFile ties the steps
 * together: it owns the handle and the path, so an early return at any step cleans up both.
 * Failures come back as Result values with the system's error text or a fixed message.
 */
#include "backend/atomic_file/temp_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <random>
#include <utility>

namespace korvane::backend::atomic_file {
namespace {

constexpr std::string_view kAlphanumerics = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
// The kernel's own limit on links followed in one lookup.
constexpr int kMaxLinkHops = 40;

Error system_error(int error_number) { return fail(std::strerror(error_number)); }

// The file name is empty for a path with a trailing slash such as "logs/", so that is refused
// along with the dot names.
bool names_a_file(const std::filesystem::path& path) {
  const std::filesystem::path name = path.filename();
  return !name.empty() && name != "." && name != "..";
}

}  // namespace

RandomChar default_random_char() {
  std::mt19937 engine{std::random_device{}()};
  // The engine lives inside the callable and advances with each call, so a retry draws fresh
  // characters; a copy of the callable repeats the same sequence.
  return [engine]() mutable {
    std::uniform_int_distribution<std::size_t> pick(0, kAlphanumerics.size() - 1);
    return kAlphanumerics[pick(engine)];
  };
}

TempFile::TempFile(TempFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), path_(std::move(other.path_)) {
  // An empty path marks a TempFile with nothing to delete. A moved-from path need not be empty, so
  // without this the old object could unlink the file its successor owns.
  other.path_.clear();
}

TempFile::~TempFile() { discard(); }

void TempFile::discard() {
  if (!path_.empty()) ::unlink(path_.c_str());
  path_.clear();
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

Result<void> TempFile::close_for_rename() {
  const int fd = std::exchange(fd_, -1);
  if (::close(fd) != 0) return system_error(errno);
  return {};
}

Result<TargetState> check_target(const std::filesystem::path& target) {
  struct stat info {};
  if (::stat(target.c_str(), &info) != 0) {
    // stat follows links, so a dangling link also counts as an absent target; resolve_target then
    // finds the name it points to.
    if (errno == ENOENT) return TargetState{};
    return system_error(errno);
  }
  if (S_ISDIR(info.st_mode)) return fail("is a directory");
  // Root may write anything, so the bits, not access(), tell whether the user meant the
  // file to be read-only.
  if ((info.st_mode & 0222) == 0) return fail("permission denied");
  return TargetState{.exists = true, .permission_bits = static_cast<mode_t>(info.st_mode & 07777)};
}

Result<std::filesystem::path> resolve_target(const std::filesystem::path& target) {
  if (!names_a_file(target)) return fail("invalid input parameter");
  std::filesystem::path path = target;
  for (int hops = 0;; ++hops) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) break;
    // Forty links are followed; a forty-first, or a loop, ends in ELOOP.
    if (hops == kMaxLinkHops) return system_error(ELOOP);
    std::error_code error;
    const std::filesystem::path link = std::filesystem::read_symlink(path, error);
    if (error) return fail(error.message());
    // A relative link counts from the folder that holds it: with /a a real folder, /a/cur pointing
    // to ../b/x becomes /a/../b/x, and realpath below turns its folder into /b.
    path = link.is_absolute() ? link : path.parent_path() / link;
    if (!names_a_file(path)) return fail("invalid input parameter");
  }
  std::filesystem::path folder = path.parent_path();
  if (folder.empty()) folder = ".";
  char* canonical = ::realpath(folder.c_str(), nullptr);
  if (canonical == nullptr) return system_error(errno);
  std::filesystem::path resolved(canonical);
  std::free(canonical);
  return resolved / path.filename();
}

Result<TempFile> create_temp(const std::filesystem::path& folder, mode_t mode, const RandomChar& random_char) {
  for (std::uint32_t attempt = 0; attempt < kMaxTempNames; ++attempt) {
    std::string name(kTempPrefix);
    for (std::size_t i = 0; i < kTempRandomChars; ++i) name += random_char();
    name += kTempSuffix;
    std::filesystem::path path = folder / name;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd >= 0) return TempFile(fd, std::move(path));
    if (errno == EEXIST || errno == EINTR) continue;
    return fail(std::string(std::strerror(errno)) + at_path_suffix(path));
  }
  return fail("too many temporary files exist" + at_path_suffix(folder));
}

Result<void> write_all(int fd, std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return system_error(errno);
    }
    if (written == 0) return fail("failed to write whole buffer");
    bytes = bytes.subspan(static_cast<std::size_t>(written));
  }
  return {};
}

Result<void> persist(TempFile temp, const std::filesystem::path& resolved_target) {
  // The data must reach the disk before the name changes; otherwise a crash could keep the rename
  // but lose the content.
  if (::fsync(temp.fd()) != 0) return system_error(errno);
  if (auto closed = temp.close_for_rename(); !closed.ok()) return closed;
  // A directory or a read-only file may have appeared at the target meanwhile.
  if (auto target = check_target(resolved_target); !target.ok()) return target.error();
  if (::rename(temp.path().c_str(), resolved_target.c_str()) != 0) return system_error(errno);
  temp.release();
  return [&]() -> Result<void> {
    // Without this the rename may be lost in a crash even though the data was flushed.
    const int folder = ::open(resolved_target.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) return {};
    const int flushed = ::fsync(folder);
    const int flush_error = errno;
    ::close(folder);
    // EINVAL means the file system cannot flush a folder and is let pass. Any other error is
    // returned although the rename has already happened.
    if (flushed != 0 && flush_error != EINVAL) return system_error(flush_error);
    return {};
  }();
}

std::string at_path_suffix(const std::filesystem::path& path) {
  std::string out = " at path \"";
  for (const char c : path.string()) {
    if (c == '\\' || c == '"') out += '\\';
    out += c;
  }
  out += '"';
  return out;
}

}  // namespace korvane::backend::atomic_file
