#pragma once
// Every file the program writes for the user goes through here. A reader of the target
// sees either the whole old file or the whole new one: the bytes go to a temporary file
// beside the target, reach stable storage, and only then replace the target by a rename.
// Any failure leaves the target as it was and removes the temporary file.
#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>

#include "common/result.hpp"

namespace korvane::backend::atomic_file {

struct WriteOptions {
  // The permission bits a new target is created with, less the process umask. An existing
  // target keeps its own bits. The preferences file asks for 0600.
  unsigned new_file_mode = 0666;
};

// Replaces (or creates) the file at `target` with exactly `bytes`. A symbolic link at the
// target is written through: its final target gets the bytes and the link stays a link.
// The error text is the failure's own description; callers wrap it in their sentence.
Result<void> write(const std::filesystem::path& target, std::span<const std::uint8_t> bytes,
                   const WriteOptions& options = {});
Result<void> write(const std::filesystem::path& target, std::string_view bytes, const WriteOptions& options = {});

}  // namespace korvane::backend::atomic_file
