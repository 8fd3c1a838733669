#pragma once
// Fixed-width reads in a chosen byte order. Callers check bounds before reading.
#include <cstddef>
#include <cstdint>
#include <span>

#include "common/network_order.hpp"

namespace korvane::pcap {

enum class ByteOrder { Unknown, Little, Big };

using Bytes = std::span<const std::uint8_t>;

inline std::uint16_t read_u16(Bytes b, std::size_t at, ByteOrder order) {
  const std::uint16_t b0 = b[at], b1 = b[at + 1];
  return order == ByteOrder::Big ? static_cast<std::uint16_t>(b0 << 8 | b1)
                                 : static_cast<std::uint16_t>(b1 << 8 | b0);
}

inline std::uint32_t read_u32(Bytes b, std::size_t at, ByteOrder order) {
  const std::uint32_t b0 = b[at], b1 = b[at + 1], b2 = b[at + 2], b3 = b[at + 3];
  return order == ByteOrder::Big ? (b0 << 24 | b1 << 16 | b2 << 8 | b3)
                                 : (b3 << 24 | b2 << 16 | b1 << 8 | b0);
}

// Network byte order, for the protocol headers inside a packet.
using ::korvane::common::read_be16;
using ::korvane::common::read_be32;

}  // namespace korvane::pcap
