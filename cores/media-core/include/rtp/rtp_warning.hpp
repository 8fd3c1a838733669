#pragma once
// The one warning an RTP packet may carry, as its kind and numbers. Its text is made where the
// warning is stored or shown; the session builder reads the lost-packet count without it.
#include <cstdint>
#include <string>

namespace korvane::media {

struct RtpWarning {
  enum class Kind : std::uint8_t {
    SsrcChanged,          // channel, previous SSRC, new SSRC
    PayloadTypeMismatch,  // packet's payload type, SDP payload type
    Duplicate,            // sequence
    SequenceGap,          // expected sequence, sequence, missing count
    Reordered,            // sequence, last in-order sequence
    Resynchronised,       // sequence, last in-order sequence
    Untracked,            // SSRC, the number of streams tracked already
  };

  Kind kind = Kind::Duplicate;
  std::uint32_t first = 0;
  std::uint32_t second = 0;
  std::uint32_t third = 0;

  // "sequence gap: expected 7, got 9, missing 2", "duplicate RTP sequence 7", ...
  std::string text() const;
  // The packets the warning reports as lost: the missing count of a gap (at least 1), else 0.
  std::uint32_t lost_packets() const { return kind == Kind::SequenceGap ? (third == 0 ? 1 : third) : 0; }

  bool operator==(const RtpWarning&) const = default;
};

}  // namespace korvane::media
