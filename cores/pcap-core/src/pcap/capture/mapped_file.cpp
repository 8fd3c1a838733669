/*
 * Maps a regular file read-only and steers which of its pages are resident while a walk moves
 * through it. Opening yields an object that owns the mapping, and moving it hands that ownership
 * on. Loading ahead and releasing behind are advice on page ranges; a mark of how far pages were
 * released keeps later calls from repeating the work.
 */
#include "pcap/capture/mapped_file.hpp"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <cstring>
#include <utility>

namespace korvane::pcap {
namespace {

Error read_failure(const std::string& path, int error_number) {
  return fail("failed to read " + path + ": " + std::strerror(error_number));
}

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

Result<MappedFile> MappedFile::open(const std::string& path) {
  // Closed on every return path; a mapping stays valid after its descriptor is closed.
  FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) return read_failure(path, errno);
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) return read_failure(path, errno);
  if (!S_ISREG(info.st_mode)) return read_failure(path, S_ISDIR(info.st_mode) ? EISDIR : EINVAL);
  const auto size = static_cast<std::size_t>(info.st_size);
  if (size == 0) return MappedFile(nullptr, 0);  // mmap refuses an empty length
  void* data = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd.get(), 0);
  if (data == MAP_FAILED) return read_failure(path, errno);
  ::madvise(data, size, MADV_SEQUENTIAL);
  return MappedFile(static_cast<const std::uint8_t*>(data), size);
}

// Nulling the source's pointer keeps its destructor from unmapping the pages now owned here.
MappedFile::MappedFile(MappedFile&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      released_(std::exchange(other.released_, 0)) {}

MappedFile& MappedFile::operator=(MappedFile&& other) noexcept {
  if (this != &other) {
    // `old` takes over the present mapping and unmaps it when this block ends.
    MappedFile old(std::move(*this));
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
    released_ = std::exchange(other.released_, 0);
  }
  return *this;
}

MappedFile::~MappedFile() {
  if (data_ != nullptr) ::munmap(const_cast<std::uint8_t*>(data_), size_);
}

void MappedFile::load_ahead(std::uint64_t offset, std::uint64_t length) {
  const auto page = static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
  // madvise needs a page-aligned start, so it is rounded down: with 4096-byte pages, offset 5000
  // and length 10000 give 4096 to 15000, if the file is that long.
  const std::uint64_t start = std::min<std::uint64_t>(offset, size_) / page * page;
  const std::uint64_t end = std::min<std::uint64_t>(offset + length, size_);
  if (data_ == nullptr || end <= start) return;
  // A kernel without this advice refuses it; the walk then faults the pages in as before.
  ::madvise(const_cast<std::uint8_t*>(data_) + start, end - start, MADV_POPULATE_READ);
}

void MappedFile::release_before(std::uint64_t offset) {
  if (data_ == nullptr) return;
  const auto page = static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
  // Rounded down so that the page holding `offset` stays: with 4096-byte pages, offset 10000
  // releases up to 8192. If 4096 was released before, only the second page is handed back now.
  const std::uint64_t end = std::min<std::uint64_t>(offset, size_) / page * page;
  if (end <= released_) return;
  ::madvise(const_cast<std::uint8_t*>(data_) + released_, end - released_, MADV_DONTNEED);
  released_ = static_cast<std::size_t>(end);
}

}  // namespace korvane::pcap
