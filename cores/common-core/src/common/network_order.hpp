#pragma once
// Reads of big-endian (network byte order) fields from packet bytes. Callers check bounds first.
#include <cstddef>
#include <cstdint>
#include <span>

namespace korvane::common {

inline std::uint16_t read_be16(std::span<const std::uint8_t> bytes, std::size_t at) {
  return static_cast<std::uint16_t>((bytes[at] << 8) | bytes[at + 1]);
}

inline std::uint32_t read_be32(std::span<const std::uint8_t> bytes, std::size_t at) {
  return (std::uint32_t{read_be16(bytes, at)} << 16) | read_be16(bytes, at + 2);
}

}  // namespace korvane::common
