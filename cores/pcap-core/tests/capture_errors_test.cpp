// Files that are refused as a whole, with the reason the user sees.
#include <gtest/gtest.h>

#include "capture_bytes.hpp"
#include "pcap/capture/capture.hpp"
#include "pcap/capture/pcapng_frame.hpp"
#include "pcap/capture/pcapng_packet.hpp"
#include "pcap/capture/pcapng_section.hpp"

namespace korvane::pcap {
namespace {

using namespace testing;

// One row of the table: a whole file, with the exact message and kind expected for it. The name
// appears only in the trace of a failure.
struct RefusedFile {
  const char* name;
  ByteVec bytes;
  const char* message;
  CaptureErrorKind kind;
};

// Overwrites four bytes in place, in little-endian order, so a single field can be spoiled while
// all offsets stay put. The field must lie wholly inside the bytes.
ByteVec with_u32_at(ByteVec bytes, std::size_t at, std::uint32_t value) {
  const ByteVec field = Writer(false).u32(value).take();
  std::copy(field.begin(), field.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
  return bytes;
}

// The drop must not exceed the size, or the unsigned subtraction wraps into a huge resize.
ByteVec cut(ByteVec bytes, std::size_t drop) {
  bytes.resize(bytes.size() - drop);
  return bytes;
}

// Comes to 47 bytes: 14 of Ethernet, 20 of IPv4, 8 of UDP and 5 of text. It has to stay above
// kRecords, which is built from it, because these constants are initialised from top to bottom.
const ByteVec kFrame = udp_frame(text_bytes("hello"));
const ByteVec kRecords = pcap_header() + pcap_record(kFrame) + pcap_record(kFrame);
// The section header takes 28 bytes and the interface block 20, so a block appended here starts at
// offset 48. The table patches by these offsets: 4 and 24 are the header's two length fields, 28 +
// 4 is the interface block's first.
const ByteVec kSection = shb() + idb();
constexpr auto M = CaptureErrorKind::Malformed;
constexpr auto U = CaptureErrorKind::Unsupported;

// In the pcap rows 24 + 8 is the captured length of the first record; 0xFFFFFFF8 plus the 16
// header bytes would be 8 in 32 bits. The simple packet longer than stated has a 56-byte body
// where 47 bytes call for 52. Resolution 0x80 means one tick a second, so a count of 2^32 is one
// second too many. The row about interfaces ending with their section relies on the first section
// having an interface 1 and the second only interface 0.
std::vector<RefusedFile> refused_files() {
  return {
      {"empty", {}, "capture file is too short", M},
      {"three bytes", {0xD4, 0xC3, 0xB2}, "capture file is too short", M},
      {"network monitor", text_bytes("GMBU") + ByteVec(40), "unsupported capture file format: Microsoft Network Monitor", U},
      {"four bytes", {1, 2, 3, 4}, "pcap stream is shorter than global header", M},
      {"23 byte header", cut(pcap_header(), 1), "pcap stream is shorter than global header", M},
      {"unknown magic", with_u32_at(pcap_header(), 0, 0x12345678), "unsupported pcap magic", U},
      {"last record cut in its data", cut(kRecords, 1), "pcap packet record is truncated", M},
      {"last record cut in its header", pcap_header() + pcap_record(kFrame) + ByteVec(15), "pcap packet record is truncated", M},
      // A captured length near 2^32 must not wrap a 32-bit sum back inside the file.
      {"captured length near 2^32", with_u32_at(kRecords, 24 + 8, 0xFFFFFFF8), "pcap packet record is truncated", M},
      {"captured length 2^32-1", with_u32_at(kRecords, 24 + 8, 0xFFFFFFFF), "pcap packet record is truncated", M},
      {"pcapng cut in a block header", shb() + ByteVec(11), "pcapng block header is truncated", M},
      {"pcapng shb shorter than 12", ByteVec{0x0A, 0x0D, 0x0D, 0x0A, 28, 0, 0, 0}, "pcapng block header is truncated", M},
      {"byte-order magic invalid", with_u32_at(shb(), 8, 0x11223344), "pcapng byte-order magic is invalid", U},
      {"shb shorter than 28", with_u32_at(with_u32_at(ByteVec(24), 0, 0x0A0D0D0A), 8, 0x1A2B3C4D), "pcapng block is truncated", M},
      {"length not a multiple of 4", with_u32_at(kSection, 4, 29), "pcapng block is truncated", M},
      {"block past the end", with_u32_at(kSection, 4, 64), "pcapng block is truncated", M},
      {"block length near 2^32", with_u32_at(kSection, 28 + 4, 0xFFFFFFFC), "pcapng block is truncated", M},
      {"block length below 12", with_u32_at(kSection, 28 + 4, 8), "pcapng block is truncated", M},
      {"trailer mismatch", with_u32_at(kSection, 24, 32), "pcapng block length trailer mismatch", M},
      {"interface body of 4 bytes", shb() + pcapng_block(1, ByteVec(4)), "truncated pcapng interface description block", M},
      {"empty simple packet body", kSection + pcapng_block(3, ByteVec()), "truncated pcapng simple packet", M},
      {"simple packet without interface", shb() + spb(kFrame, static_cast<std::uint32_t>(kFrame.size())), "pcapng simple packet has no interface", M},
      {"simple packet longer than stated", kSection + spb(kFrame + ByteVec(4), static_cast<std::uint32_t>(kFrame.size())), "pcapng simple packet length does not match interface snaplen", M},
      {"simple packet longer than snaplen", shb() + idb(1, 16) + spb(kFrame, static_cast<std::uint32_t>(kFrame.size())), "pcapng simple packet length does not match interface snaplen", M},
      {"enhanced packet body of 16 bytes", kSection + pcapng_block(6, ByteVec(16)), "truncated pcapng enhanced packet block", M},
      {"enhanced packet of interface 3", kSection + epb(3, 0, kFrame), "pcapng packet references missing interface 3", M},
      {"interfaces end with their section", kSection + idb() + shb() + idb() + epb(1, 0, kFrame), "pcapng packet references missing interface 1", M},
      {"enhanced packet data past its block", kSection + pcapng_block(6, with_u32_at(epb_body(0, 0, kFrame), 12, 200)), "pcapng enhanced packet is truncated", M},
      {"enhanced captured length 2^32-1", kSection + pcapng_block(6, with_u32_at(epb_body(0, 0, kFrame), 12, 0xFFFFFFFF)), "pcapng enhanced packet is truncated", M},
      {"seconds of 2^32", shb() + idb(1, 0, tsresol_option(0x80)) + epb(0, std::uint64_t{1} << 32, kFrame), "pcapng timestamp seconds exceed record range", M},
      {"error after good packets", kSection + epb(0, 0, kFrame) + epb(0, 0, kFrame) + epb(7, 0, kFrame), "pcapng packet references missing interface 7", M},
  };
}

// Each file goes through three entry points, which must agree on the message. The row with two
// good packets before the bad one shows that earlier records do not turn a failure into a partial
// result.
TEST(CaptureErrors, EachRefusedFileGivesItsReasonAndNothingElse) {
  for (const auto& c : refused_files()) {
    SCOPED_TRACE(c.name);
    auto records = capture::read_records(c.bytes);
    // A failed ASSERT leaves the whole test, so later rows are not tried; it also guards the
    // error() calls below.
    ASSERT_FALSE(records.ok());
    EXPECT_EQ(records.error().message, c.message);
    EXPECT_EQ(records.error().kind, c.kind);

    auto parsed = capture::parse_capture(c.bytes);
    ASSERT_FALSE(parsed.ok());
    EXPECT_EQ(parsed.error_text(), c.message);

    auto visited = capture::visit_packets(c.bytes, [](const PacketView&) {});
    ASSERT_FALSE(visited.ok());
    EXPECT_EQ(visited.error_text(), c.message);
  }
}

TEST(CaptureErrors, BlockFramingOutsideAWalk) {
  const ByteVec frame = kSection + epb(0, 0, kFrame);
  // Offset 48 is the enhanced packet. With the order Unknown, a block that is not a section header
  // must be refused.
  auto missing = pcapng_frame::read_block(frame, 48, ByteOrder::Unknown);
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error_text(), "pcapng section header is missing");

  // Ten bytes end halfway through the four-byte magic at offset 8.
  auto order = pcapng_frame::read_byte_order(ByteVec{0x0A, 0x0D, 0x0D, 0x0A, 0, 0, 0, 0, 0x4D, 0x3C}, 0);
  ASSERT_FALSE(order.ok());
  EXPECT_EQ(order.error_text(), "capture file is truncated");
  EXPECT_EQ(order.error().kind, CaptureErrorKind::Malformed);

  auto block = pcapng_frame::read_block(frame, 48, ByteOrder::Little);
  ASSERT_TRUE(block.ok());
  EXPECT_EQ(block->type, 6u);
  EXPECT_FALSE(block->is_section_header);
  // The 67 body bytes are padded to 68, and 12 of framing make 80.
  EXPECT_EQ(block->total_length, frame.size() - 48);
  EXPECT_EQ(block->body.size(), block->total_length - 12u);
}

}  // namespace
}  // namespace korvane::pcap
