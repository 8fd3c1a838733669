/*
 * Builds RTP warnings from a kind and a few numbers and compares their text and their count of
 * lost packets with fixed values.
 */
#include "rtp/rtp_warning.hpp"

#include <gtest/gtest.h>

namespace korvane::media {
namespace {

using Kind = RtpWarning::Kind;

// The texts are the stored ones; the lost count is what the session builder tallies from them.
TEST(RtpWarning, TextsAndLostPackets) {
  struct Case {
    RtpWarning warning;
    const char* text;
    std::uint32_t lost;
  };
  // The kind decides what the numbers mean: expected, received and missing for a SequenceGap, but
  // the SSRC and the number of tracked streams for Untracked. Only gaps count as loss. A gap with
  // 0 missing still counts as 1 lost packet, although its text says 0.
  const Case cases[] = {
      {{Kind::SsrcChanged, 3, 0x11223344, 0x55667788}, "SSRC changed on RTP channel 3: 0x11223344 -> 0x55667788", 0},
      {{Kind::PayloadTypeMismatch, 97, 96}, "payload type 97 does not match SDP payload type 96", 0},
      {{Kind::Duplicate, 7}, "duplicate RTP sequence 7", 0},
      {{Kind::SequenceGap, 10, 13, 3}, "sequence gap: expected 10, got 13, missing 3", 3},
      {{Kind::SequenceGap, 10, 10, 0}, "sequence gap: expected 10, got 10, missing 0", 1},
      {{Kind::Reordered, 102, 103}, "reordered RTP sequence 102, last in-order 103", 0},
      {{Kind::Resynchronised, 40000, 17}, "RTP sequence resynchronised at 40000 after a jump from last in-order 17", 0},
      {{Kind::Untracked, 0xDEADBEEF, 64}, "SSRC 0xdeadbeef not tracked: 64 SSRC streams are tracked already", 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.warning.text(), c.text);
    EXPECT_EQ(c.warning.lost_packets(), c.lost) << c.text;
  }
}

}  // namespace
}  // namespace korvane::media
