/*
 * Checks how one RTCP frame is turned into a summary: type name, length field, SSRC, capture time
 * and a warning when the header looks wrong. Frames are handed as raw bytes to summarize_packet
 * together with a clock, and a bad header still yields a summary, with the problem reported as
 * warning text. A pinned clock makes the time text exact; one test leaves the clock out and can
 * check only the shape of the text.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "rtcp/rtcp_summary.hpp"

namespace korvane::media::rtcp {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Returns the same instant on every call, 1714564807250 ms after the epoch, which is the
// 12:00:07.250 UTC expected below.
common::Clock fixed_clock() {
  common::Clock fixed;
  fixed.now = [] { return common::TimePoint(std::chrono::milliseconds(1714564807250)); };
  return fixed;
}

TEST(RtcpSummary, CopiesIdChannelAndTime) {
  const Bytes receiver_report{0x81, 0xC9, 0x00, 0x01, 0xDE, 0xAD, 0xBE, 0xEF};
  const RtcpSummary summary = summarize_packet("rtcp-7", 3, receiver_report, fixed_clock());
  // The initialiser is positional: after the empty warning come the SSRC, the length in words (1),
  // the channel (3) and the packet type (0xC9 = 201).
  EXPECT_EQ(summary, (RtcpSummary{"rtcp-7", "2024-05-01T12:00:07.250Z", "Receiver Report", std::nullopt,
                                  0xDEADBEEFu, 1, 3, 201}));
}

TEST(RtcpSummary, HeaderCases) {
  struct Case {
    std::string name;
    Bytes frame;
    std::string type_name;
    std::uint8_t packet_type;
    std::uint16_t length_words;
    std::optional<std::uint32_t> ssrc;
    std::optional<std::string> warning;
  };
  // Length 6 means (6 + 1) * 4 = 28 bytes, so the first packet ends before the SDES header and the
  // summary must ignore the remaining 12 bytes.
  const Bytes sender_report_then_sdes{
      0x80, 0xC8, 0x00, 0x06, 0x11, 0x22, 0x33, 0x44, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 4,
      0, 0, 0, 5,  // sender info ends; the SDES packet follows
      0x81, 0xCA, 0x00, 0x02, 0x55, 0x66, 0x77, 0x88, 0x01, 0x01, 0x41, 0x00};
  // The length field counts 32-bit words minus one: 0xFFFF gives 65536 * 4 = 262144 bytes. A frame
  // longer than that size draws no warning, a shorter one does, and this outranks a bad version.
  // The SSRC needs 8 bytes in the frame, whatever the length field says; below 4 bytes nothing is
  // decoded and type and length stay 0.
  const Case cases[] = {
      {"empty", {}, "Unknown", 0, 0, std::nullopt, "RTCP packet shorter than fixed header"},
      {"three bytes", {0x80, 0xC8, 0x00}, "Unknown", 0, 0, std::nullopt,
       "RTCP packet shorter than fixed header"},
      {"receiver report header only", {0x80, 0xC9, 0x00, 0x01}, "Receiver Report", 201, 1, std::nullopt,
       "RTCP length says 8 bytes but frame has 4 bytes"},
      {"empty receiver report", {0x80, 0xC9, 0x00, 0x00}, "Receiver Report", 201, 0, std::nullopt,
       std::nullopt},
      {"version 1 that fits", {0x40, 0xCB, 0x00, 0x01, 0, 0, 0, 9}, "BYE", 203, 1, 9u,
       "unsupported RTCP version 1"},
      {"version 0", {0x00, 0xCC, 0x00, 0x00}, "APP", 204, 0, std::nullopt, "unsupported RTCP version 0"},
      {"version 3", {0xC0, 0xCD, 0x00, 0x00}, "RTPFB", 205, 0, std::nullopt, "unsupported RTCP version 3"},
      {"version 1 too long", {0x40, 0xCE, 0x00, 0x02, 0, 0, 0, 9}, "PSFB", 206, 2, 9u,
       "RTCP length says 12 bytes but frame has 8 bytes"},
      {"compound sender report and SDES", sender_report_then_sdes, "Sender Report", 200, 6, 0x11223344u,
       std::nullopt},
      {"SDES gives the first chunk's SSRC", {0x81, 0xCA, 0x00, 0x02, 0x55, 0x66, 0x77, 0x88, 1, 1, 0x41, 0},
       "SDES", 202, 2, 0x55667788u, std::nullopt},
      {"XR", {0x80, 0xCF, 0x00, 0x01, 0, 0, 1, 0}, "XR", 207, 1, 0x100u, std::nullopt},
      {"type 208", {0x80, 0xD0, 0x00, 0x01, 0, 0, 0, 1}, "Unknown", 208, 1, 1u, std::nullopt},
      {"type 199", {0x80, 0xC7, 0x00, 0x01, 0, 0, 0, 1}, "Unknown", 199, 1, 1u, std::nullopt},
      {"padding and count bits are not examined", {0xBF, 0xC9, 0x00, 0x01, 0, 0, 0, 1}, "Receiver Report",
       201, 1, 1u, std::nullopt},
      {"largest length field", {0x80, 0xC8, 0xFF, 0xFF, 0, 0, 0, 1}, "Sender Report", 200, 0xFFFF, 1u,
       "RTCP length says 262144 bytes but frame has 8 bytes"},
      {"seven bytes", {0x80, 0xC9, 0x00, 0x00, 1, 2, 3}, "Receiver Report", 201, 0, std::nullopt,
       std::nullopt},
  };
  for (const auto& c : cases) {
    const RtcpSummary s = summarize_packet("rtcp-1", 0, c.frame, fixed_clock());
    EXPECT_EQ(s.packet_type_name, c.type_name) << c.name;
    EXPECT_EQ(s.packet_type, c.packet_type) << c.name;
    EXPECT_EQ(s.length_words, c.length_words) << c.name;
    EXPECT_EQ(s.ssrc, c.ssrc) << c.name;
    EXPECT_EQ(s.warning, c.warning) << c.name;
  }
}

TEST(RtcpSummary, ReadsTheSystemClockByDefault) {
  const RtcpSummary summary = summarize_packet("rtcp-2", 1, Bytes{0x80, 0xC9, 0x00, 0x00});
  // Must stop the test on a mismatch, since back() and index 19 below rely on the 24 characters of
  // a text like 2024-05-01T12:00:07.250Z.
  ASSERT_EQ(summary.captured_at.size(), 24u);
  EXPECT_EQ(summary.captured_at.back(), 'Z');
  EXPECT_EQ(summary.captured_at[19], '.');
}

}  // namespace
}  // namespace korvane::media::rtcp
