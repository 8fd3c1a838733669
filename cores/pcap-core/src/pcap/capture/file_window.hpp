#pragma once
// A file read front to back through one reused buffer, so that a capture of any size is walked
// in a few megabytes of memory. The buffer asks for huge pages: walking a file through a memory
// map costs a page-table walk for every 4 KiB, which on a virtual machine outweighs the reading.
#include <cstdint>
#include <string>

#include "common/result.hpp"
#include "common/unique_fd.hpp"
#include "pcap/capture/byte_order.hpp"

namespace korvane::pcap {

class FileWindow {
 public:
  // Fails with "failed to read {path}: {system error text}".
  static Result<FileWindow> open(const std::string& path);

  FileWindow(FileWindow&& other) noexcept;
  FileWindow& operator=(FileWindow&& other) noexcept;
  FileWindow(const FileWindow&) = delete;
  FileWindow& operator=(const FileWindow&) = delete;
  ~FileWindow();

  // The bytes held: a stretch of the file that the walk has not yet left behind.
  Bytes bytes() const { return Bytes(buffer_, filled_); }
  // Whether the bytes held run to the end of the file.
  bool at_end() const { return at_end_; }

  // Drops the bytes before `keep_from` (an index into bytes()) and reads on behind the rest.
  // With nothing to drop the buffer grows instead, for a record larger than it, up to a bound.
  // Returns whether the window moved or grew; fails with "failed to read {path}: {system error text}".
  Result<bool> advance(std::size_t keep_from);

 private:
  FileWindow(common::UniqueFd fd, std::string path) : fd_(std::move(fd)), path_(std::move(path)) {}
  Result<void> allocate(std::size_t capacity);
  Result<void> fill();
  void release();

  common::UniqueFd fd_;
  std::string path_;
  std::uint8_t* buffer_ = nullptr;
  std::size_t capacity_ = 0;
  std::size_t filled_ = 0;
  bool at_end_ = false;
};

}  // namespace korvane::pcap
