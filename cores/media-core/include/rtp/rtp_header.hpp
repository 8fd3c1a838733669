#pragma once
// Reader of the fixed RTP header (RFC 3550, section 5.1): CSRC list, header extension
// and padding are skipped to find the payload.
#include <cstddef>
#include <cstdint>
#include <span>

#include "common/result.hpp"

namespace korvane::media {

using ByteView = std::span<const std::uint8_t>;

struct RtpHeader {
  bool marker = false;
  std::uint8_t payload_type = 0;
  std::uint16_t sequence = 0;
  std::uint32_t timestamp = 0;
  std::uint32_t ssrc = 0;
  ByteView payload;  // a view into the packet; may be empty
};

// Fails with "invalid RTP packet: " and the rule that the bytes break.
Result<RtpHeader> read_rtp_header(ByteView packet);

}  // namespace korvane::media
