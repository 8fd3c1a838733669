#pragma once
// pcapng block framing: type, total length, body and the repeated length trailer.
#include <cstdint>

#include "pcap/capture/byte_order.hpp"
#include "pcap/capture/capture_error.hpp"

namespace korvane::pcap::pcapng_frame {

inline constexpr std::uint32_t kSectionHeaderType = 0x0A0D0D0A;

struct Block {
  std::uint32_t type = 0;
  std::uint32_t total_length = 0;
  Bytes body;  // between the 8-byte header and the 4-byte trailer
  bool is_section_header = false;
  ByteOrder byte_order = ByteOrder::Unknown;  // the order this block was read in
};

// The block at `offset`; a Section Header Block brings its own byte order.
CaptureResult<Block> read_block(Bytes file, std::uint64_t offset, ByteOrder current);

// The byte order announced by the Section Header Block at `offset`.
CaptureResult<ByteOrder> read_byte_order(Bytes file, std::uint64_t offset);

}  // namespace korvane::pcap::pcapng_frame
