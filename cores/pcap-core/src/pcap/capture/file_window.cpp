#include "pcap/capture/file_window.hpp"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace korvane::pcap {
namespace {

// One huge page: more buffer reads no faster, and every fresh megabyte costs a VM page fault.
constexpr std::size_t kInitialCapacity = 2u << 20;
// Far beyond any real record (capture tools stop at 256 KiB); a length field that claims more
// is read this far and then refused by the reader, so that a damaged file costs no more memory.
constexpr std::size_t kMaxCapacity = 64u << 20;

Error read_failure(const std::string& path, int error_number) {
  return fail("failed to read " + path + ": " + std::strerror(error_number));
}

}  // namespace

Result<FileWindow> FileWindow::open(const std::string& path) {
  common::UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd) return read_failure(path, errno);
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) return read_failure(path, errno);
  if (!S_ISREG(info.st_mode)) return read_failure(path, S_ISDIR(info.st_mode) ? EISDIR : EINVAL);
  ::posix_fadvise(fd.get(), 0, 0, POSIX_FADV_SEQUENTIAL);
  FileWindow window(std::move(fd), path);
  if (auto allocated = window.allocate(kInitialCapacity); !allocated.ok()) return allocated.error();
  if (auto filled = window.fill(); !filled.ok()) return filled.error();
  return window;
}

FileWindow::FileWindow(FileWindow&& other) noexcept
    : fd_(std::move(other.fd_)),
      path_(std::move(other.path_)),
      buffer_(std::exchange(other.buffer_, nullptr)),
      capacity_(std::exchange(other.capacity_, 0)),
      filled_(std::exchange(other.filled_, 0)),
      at_end_(other.at_end_) {}

FileWindow& FileWindow::operator=(FileWindow&& other) noexcept {
  if (this != &other) {
    release();
    fd_ = std::move(other.fd_);
    path_ = std::move(other.path_);
    buffer_ = std::exchange(other.buffer_, nullptr);
    capacity_ = std::exchange(other.capacity_, 0);
    filled_ = std::exchange(other.filled_, 0);
    at_end_ = other.at_end_;
  }
  return *this;
}

FileWindow::~FileWindow() { release(); }

void FileWindow::release() {
  if (buffer_ != nullptr) ::munmap(buffer_, capacity_);
  buffer_ = nullptr;
  capacity_ = 0;
}

Result<void> FileWindow::allocate(std::size_t capacity) {
  void* memory = ::mmap(nullptr, capacity, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (memory == MAP_FAILED) return read_failure(path_, errno);
  // Only advice: without huge pages the window works the same.
  ::madvise(memory, capacity, MADV_HUGEPAGE);
  auto* grown = static_cast<std::uint8_t*>(memory);
  if (filled_ > 0) std::memcpy(grown, buffer_, filled_);
  release();
  buffer_ = grown;
  capacity_ = capacity;
  return {};
}

Result<void> FileWindow::fill() {
  while (!at_end_ && filled_ < capacity_) {
    const ssize_t got = ::read(fd_.get(), buffer_ + filled_, capacity_ - filled_);
    if (got < 0) {
      if (errno == EINTR) continue;
      return read_failure(path_, errno);
    }
    if (got == 0) at_end_ = true;
    filled_ += static_cast<std::size_t>(got);
  }
  return {};
}

Result<bool> FileWindow::advance(std::size_t keep_from) {
  if (at_end_) return false;
  if (keep_from == 0) {
    if (capacity_ >= kMaxCapacity) return false;
    if (auto grown = allocate(capacity_ * 2); !grown.ok()) return grown.error();
  } else {
    std::memmove(buffer_, buffer_ + keep_from, filled_ - keep_from);
    filled_ -= keep_from;
  }
  if (auto filled = fill(); !filled.ok()) return filled.error();
  return true;
}

}  // namespace korvane::pcap
