#pragma once
// PNG snapshots of a decoded picture: 8-bit RGB, no interlacing, no chunks beyond IHDR,
// IDAT and IEND.
#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

#include "common/result.hpp"

namespace korvane::services::live_monitor {

// The PNG file's bytes; the error is the encoder's text.
Result<std::vector<std::uint8_t>> encode_png_rgb(std::uint32_t width, std::uint32_t height,
                                                 std::span<const std::uint8_t> pixels);

// Creates missing parent folders, replaces any file at `path` (atomically) and returns the
// written file's size. Errors: "create snapshot dir: {}", "create PNG {path}: {}",
// "PNG header: {}" and "PNG data: {}".
Result<std::uint64_t> write_png_snapshot(const std::filesystem::path& path, std::uint32_t width,
                                         std::uint32_t height, std::span<const std::uint8_t> pixels);

}  // namespace korvane::services::live_monitor
