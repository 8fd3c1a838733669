/*
 * Turns raw bytes into an RtpHeader or a worded error. Lengths are checked front to back: fixed
 * part, CSRC list, extension, then padding. Each read comes after the size check that covers it,
 * and the payload is the view left between header and padding.
 */
#include "rtp/rtp_header.hpp"

#include <string>

#include "common/network_order.hpp"

namespace korvane::media {
namespace {

constexpr std::size_t kFixedHeaderSize = 12;

Error invalid(const std::string& why) { return fail("invalid RTP packet: " + why); }

}  // namespace

Result<RtpHeader> read_rtp_header(ByteView packet) {
  const std::size_t size = packet.size();
  if (size < kFixedHeaderSize) {
    return invalid("packet has " + std::to_string(size) + " bytes, fewer than the 12-byte header");
  }
  const unsigned version = packet[0] >> 6;
  if (version != 2) return invalid("version " + std::to_string(version) + " is not 2");

  const std::size_t csrc_count = packet[0] & 0x0F;
  std::size_t header_size = kFixedHeaderSize + 4 * csrc_count;
  if (size < header_size) return invalid("CSRC list runs past the packet end");
  if (packet[0] & 0x10) {
    if (size < header_size + 4) return invalid("header extension runs past the packet end");
    // The 16-bit length counts 4-byte words after the extension's own 4 bytes: with no CSRC and a
    // length of 2, the header is 12 + 4 + 8 = 24 bytes.
    header_size += 4 + 4 * std::size_t{common::read_be16(packet, header_size + 2)};
    if (size < header_size) return invalid("header extension runs past the packet end");
  }

  std::size_t padding = 0;
  if (packet[0] & 0x20) {
    if (size == header_size) return invalid("padding bit set but no padding byte follows the header");
    padding = packet[size - 1];
    if (padding == 0) return invalid("padding count is 0");
    // The count includes the count byte itself. A sum equal to size passes and leaves an empty
    // payload.
    if (header_size + padding > size) return invalid("padding runs into the header");
  }

  RtpHeader header;
  header.marker = (packet[1] & 0x80) != 0;
  header.payload_type = packet[1] & 0x7F;
  header.sequence = common::read_be16(packet, 2);
  header.timestamp = common::read_be32(packet, 4);
  header.ssrc = common::read_be32(packet, 8);
  header.payload = packet.subspan(header_size, size - header_size - padding);
  return header;
}

}  // namespace korvane::media
