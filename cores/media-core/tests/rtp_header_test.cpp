/*
 * Checks that the RTP header reader extracts the fixed fields, finds where the payload starts and
 * ends, and refuses malformed packets with an exact error text. Packets are either built from
 * field values or assembled byte by byte, so that single header bits can be set. The reader
 * returns a result that must be tested for success before its fields are read.
 */
#include "rtp/rtp_header.hpp"

#include <gtest/gtest.h>

#include "rtp_packet_builder.hpp"

namespace korvane::media {
namespace {

using testing::Bytes;

// The first byte carries the version in its top two bits, then padding (0x20), extension (0x10)
// and the CSRC count in the low four. 0x82 is thus version 2 with two CSRCs. Whatever the flags
// announce must be supplied in rest, after the 12 fixed bytes.
Bytes header_with(std::uint8_t byte0, Bytes rest) {
  Bytes p = {byte0, 96, 0, 1, 0, 0, 0, 2, 0, 0, 0, 3};
  for (const std::uint8_t byte : rest) p.push_back(byte);
  return p;
}

TEST(RtpHeader, ReadsTheFixedFields) {
  // Marker and payload type share one byte, here 0x80 | 111 = 0xEF, so a reader that failed to
  // mask would report 239.
  const Bytes packet = testing::rtp_packet({0xABCD, 0x01020304, 0xDEADBEEF, 111, true}, {1, 2, 3});
  auto header = read_rtp_header(packet);
  ASSERT_TRUE(header.ok()) << header.error_text();
  EXPECT_TRUE(header->marker);
  EXPECT_EQ(header->payload_type, 111);
  EXPECT_EQ(header->sequence, 0xABCD);
  EXPECT_EQ(header->timestamp, 0x01020304u);
  EXPECT_EQ(header->ssrc, 0xDEADBEEFu);
  EXPECT_EQ(Bytes(header->payload.begin(), header->payload.end()), (Bytes{1, 2, 3}));
}

struct PayloadCase {
  const char* name;
  Bytes packet;
  Bytes payload;
};

TEST(RtpHeader, SkipsCsrcExtensionAndPadding) {
  // An extension has a 4-byte header whose last two bytes count the words after it. The last
  // padding byte counts itself: 5, 6, 0, 2 loses two bytes and leaves 5, 6.
  const PayloadCase cases[] = {
      {"two CSRCs", header_with(0x82, {0, 0, 0, 1, 0, 0, 0, 2, 9, 8}), {9, 8}},
      {"extension of one word", header_with(0x90, {0xBE, 0xDE, 0, 1, 1, 2, 3, 4, 7}), {7}},
      {"extension of no words", header_with(0x90, {0xBE, 0xDE, 0, 0}), {}},
      {"padding of two", header_with(0xA0, {5, 6, 0, 2}), {5, 6}},
      {"padding that fills everything after the header", header_with(0xA0, {0, 0, 3}), {}},
      {"no payload", header_with(0x80, {}), {}},
  };
  for (const auto& c : cases) {
    auto header = read_rtp_header(c.packet);
    ASSERT_TRUE(header.ok()) << c.name << ": " << header.error_text();
    EXPECT_EQ(Bytes(header->payload.begin(), header->payload.end()), c.payload) << c.name;
  }
}

struct InvalidCase {
  Bytes packet;
  const char* error;
};

TEST(RtpHeader, RefusesPacketsThatBreakTheHeaderRules) {
  // The limits sit right beside the valid cases: a padding count of 3 may consume all three bytes
  // after the header, while 4 would reach into it.
  const InvalidCase cases[] = {
      {Bytes(11, 0x80), "invalid RTP packet: packet has 11 bytes, fewer than the 12-byte header"},
      {header_with(0x40, {1}), "invalid RTP packet: version 1 is not 2"},
      {header_with(0xC0, {1}), "invalid RTP packet: version 3 is not 2"},
      {header_with(0x82, {0, 0, 0, 1}), "invalid RTP packet: CSRC list runs past the packet end"},
      {header_with(0x90, {0xBE, 0xDE, 0}), "invalid RTP packet: header extension runs past the packet end"},
      {header_with(0x90, {0xBE, 0xDE, 0, 2, 1, 2, 3, 4}), "invalid RTP packet: header extension runs past the packet end"},
      {header_with(0xA0, {}), "invalid RTP packet: padding bit set but no padding byte follows the header"},
      {header_with(0xA0, {1, 2, 0}), "invalid RTP packet: padding count is 0"},
      {header_with(0xA0, {1, 2, 4}), "invalid RTP packet: padding runs into the header"},
  };
  for (const auto& c : cases) {
    auto header = read_rtp_header(c.packet);
    ASSERT_FALSE(header.ok()) << c.error;
    EXPECT_EQ(header.error_text(), c.error);
  }
}

}  // namespace
}  // namespace korvane::media
