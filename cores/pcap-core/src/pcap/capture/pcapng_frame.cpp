/*
 * Cuts one pcapng block out of the file's bytes and checks its framing before handing out a body
 * that points into them. The byte order has to be settled first, from the section header itself or
 * from the caller's current order, because the type, length and trailer are all read with it.
 */
#include "pcap/capture/pcapng_frame.hpp"

namespace korvane::pcap::pcapng_frame {

CaptureResult<ByteOrder> read_byte_order(Bytes file, std::uint64_t offset) {
  // The offset is compared first because the unsigned subtraction would wrap if it lay past the
  // end.
  if (offset > file.size() || file.size() - offset < 12) {
    return malformed("capture file is truncated");
  }
  // The magic follows the 4-byte type and 4-byte length, whose order is still unknown here.
  const std::uint8_t* m = file.data() + offset + 8;
  if (m[0] == 0x4D && m[1] == 0x3C && m[2] == 0x2B && m[3] == 0x1A) return ByteOrder::Little;
  if (m[0] == 0x1A && m[1] == 0x2B && m[2] == 0x3C && m[3] == 0x4D) return ByteOrder::Big;
  return unsupported("pcapng byte-order magic is invalid");
}

CaptureResult<Block> read_block(Bytes file, std::uint64_t offset, ByteOrder current) {
  const std::uint64_t size = file.size();
  if (offset > size || size - offset < 12) return malformed("pcapng block header is truncated");
  const std::size_t at = static_cast<std::size_t>(offset);

  Block block;
  // The section header type reads the same in either byte order.
  block.is_section_header = read_u32(file, at, ByteOrder::Little) == kSectionHeaderType;
  if (block.is_section_header) {
    auto order = read_byte_order(file, offset);
    if (!order) return order.error();
    block.byte_order = *order;
  } else if (current == ByteOrder::Unknown) {
    return malformed("pcapng section header is missing");
  } else {
    block.byte_order = current;
  }
  block.type = read_u32(file, at, block.byte_order);

  // Kept in 64 bits so that a length near 2^32 cannot wrap around the end of the file.
  const std::uint64_t total = read_u32(file, at + 4, block.byte_order);
  // 12 bytes are the framing alone; a section header adds 16 fixed bytes of body.
  const std::uint64_t minimum = block.is_section_header ? 28 : 12;
  if (total < minimum || total % 4 != 0 || total > size - offset) {
    return malformed("pcapng block is truncated");
  }
  if (read_u32(file, static_cast<std::size_t>(offset + total - 4), block.byte_order) != total) {
    return malformed("pcapng block length trailer mismatch");
  }
  block.total_length = static_cast<std::uint32_t>(total);
  // A total of 32 gives a 20-byte body from `at` + 8, with the trailer at `at` + 28.
  block.body = file.subspan(at + 8, static_cast<std::size_t>(total - 12));
  return block;
}

}  // namespace korvane::pcap::pcapng_frame
