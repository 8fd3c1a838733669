// pcapng: sections with their own byte order and interfaces, time stamp resolutions and
// Simple Packet Blocks.
#include <gtest/gtest.h>

#include <limits>

#include "capture_bytes.hpp"
#include "pcap/capture/capture.hpp"
#include "pcap/capture/pcapng_packet.hpp"
#include "pcap/capture/pcapng_section.hpp"
#include "pcap/capture/pcapng_walk.hpp"

namespace korvane::pcap {
namespace {

using namespace testing;

// The three payload bytes make a frame of 45 bytes with plain Ethernet, IPv4 and UDP headers. That
// is no multiple of four, so blocks holding it need padding.
const ByteVec kFrame = udp_frame(text_bytes("rtp"));

// Each section header sets the byte order anew and starts a new interface list. The first packet
// names interface 1 of the first section, which counts nanoseconds; the second names interface 0
// of the big-endian section, which has the default microseconds.
TEST(Pcapng, SectionsKeepTheirOwnByteOrderAndInterfaces) {
  const ByteVec file = shb() + idb(1) + idb(1, 0, tsresol_option(9)) +
                       epb(1, 1500000000123456789ull, kFrame) + shb(true) + idb(1, 0, {}, true) +
                       pcapng_block(4, ByteVec(8), true) +  // name resolution: skipped
                       epb(0, 2500000, kFrame, true);
  auto read = capture::read_records(file);
  ASSERT_TRUE(read.ok()) << read.error_text();
  EXPECT_EQ(read->format, CaptureFormat::Pcapng);
  // The name resolution block is not a packet and is left out of the count.
  EXPECT_EQ(read->packet_count, 2u);
  ASSERT_EQ(read->records.size(), 2u);
  EXPECT_EQ(read->records[0].ts_sec, 1500000000u);
  // 123456789 ns are cut to 123456 µs.
  EXPECT_EQ(read->records[0].ts_usec, 123456u);
  EXPECT_EQ(read->records[1].ts_sec, 2u);
  EXPECT_EQ(read->records[1].ts_usec, 500000u);
  EXPECT_EQ(read->records[1].data, kFrame);

  auto parsed = capture::parse_capture(file);
  ASSERT_TRUE(parsed.ok());
  EXPECT_EQ(parsed->packets.size(), 2u);
  EXPECT_STREQ(format_text(parsed->format), "pcapng");
}

// The top bit of the option picks the base, 2 if set and 10 if not, and the low seven bits are the
// exponent. So 0x8A is 2 to the 10th, 1024, and 3 is 1000.
TEST(Pcapng, TsresolValues) {
  constexpr Uint128 kMax = std::numeric_limits<Uint128>::max();
  // The largest power of ten that fits in 128 bits. From 39 on the result would overflow, and the
  // expected value stays at the maximum instead of wrapping to a small or zero divisor.
  Uint128 ten_38 = 1;
  for (int i = 0; i < 38; ++i) ten_38 *= 10;
  struct Case {
    std::uint8_t value;
    Uint128 units;
  };
  const Case cases[] = {{0, 1},        {3, 1000},          {6, 1000000}, {9, 1000000000},
                        {0x80, 1},     {0x8A, 1024},       {0x94, 1u << 20},
                        {38, ten_38},  {39, kMax},         {0xFF, Uint128{1} << 127},
                        {0x7F, kMax}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.value));
    EXPECT_TRUE(pcapng_section::resolution_of(c.value) == c.units);
    // The same value once more as an option in an interface block, which has to give the same
    // units.
    auto interface = pcapng_section::parse_interface(ByteOrder::Little, idb_body(1, 0, tsresol_option(c.value)));
    ASSERT_TRUE(interface.ok());
    EXPECT_TRUE(interface->ticks_per_second == c.units);
  }
}

// A damaged option list never makes the interface fail: whatever was read before the problem
// counts, and without a usable resolution the default of 1000000 ticks per second stays.
TEST(Pcapng, InterfaceOptionsAreReadUntilTheFirstProblem) {
  // Code 1 with three bytes of text and one of padding. The next option is found only if the
  // padding is skipped too.
  const ByteVec comment = Writer(false).u16(1).u16(3).bytes(text_bytes("abc")).u8(0).take();
  // Claims 40 bytes where far fewer follow, so reading has to stop here and never reaches the
  // resolution behind it.
  const ByteVec runs_past = Writer(false).u16(2).u16(40).u32(0).take();
  const ByteVec end = Writer(false).u16(0).u16(0).take();
  // The right code with length 2 instead of 1, padded to four bytes. It is passed over and the
  // search goes on, so the valid option after it counts.
  const ByteVec tsresol_of_length_2 = Writer(false).u16(9).u16(2).u8(3).u8(0).u16(0).take();
  struct Case {
    const char* name;
    ByteVec options;
    Uint128 units;
  };
  const Case cases[] = {
      {"no options", {}, 1000000},
      {"after another option", comment + tsresol_option(3), 1000},
      {"first option runs past the block", runs_past + tsresol_option(3), 1000000},
      {"after the end of options", end + tsresol_option(3), 1000000},
      {"tsresol of another length is skipped", tsresol_of_length_2 + tsresol_option(9), 1000000000},
      {"the first tsresol counts", tsresol_option(3) + tsresol_option(9), 1000},
      {"a lone option header", Writer(false).u16(9).take(), 1000000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The snapshot length of 96 lies in the fixed part in front of the options, so it has to
    // survive every kind of option damage.
    auto interface = pcapng_section::parse_interface(ByteOrder::Little, idb_body(1, 96, c.options));
    ASSERT_TRUE(interface.ok());
    EXPECT_TRUE(interface->ticks_per_second == c.units);
    EXPECT_EQ(interface->snaplen, 96u);
    EXPECT_EQ(interface->link_type, 1u);
  }
}

// Ticks are split into seconds and microseconds, and the remainder is cut. With 0x94, a second has
// 1048576 ticks, so 123456 ticks are 117736.8 µs and give 117736. With 39 the units are at their
// maximum, so even the largest count stays below a microsecond.
TEST(Pcapng, EnhancedPacketTimeStamps) {
  struct Case {
    std::uint8_t tsresol;
    std::uint64_t count;
    std::uint32_t sec;
    std::uint32_t usec;
  };
  const Case cases[] = {
      {9, 1500000000123456789ull, 1500000000, 123456},
      {3, 1700000000123ull, 1700000000, 123000},
      {0x94, 1700000004ull * (1 << 20) + 123456, 1700000004, 117736},
      {0x80, 0xFFFFFFFFull, 0xFFFFFFFF, 0},
      {39, 0xFFFFFFFFFFFFFFFFull, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.count);
    // The resolution goes straight into the interface, so this tests the time arithmetic apart
    // from the option parsing.
    std::vector<PcapngInterface> interfaces{PcapngInterface{pcapng_section::resolution_of(c.tsresol), 1, 0}};
    auto record = pcapng_packet::parse_enhanced_packet(ByteOrder::Little, epb_body(0, c.count, kFrame), interfaces);
    ASSERT_TRUE(record.ok()) << record.error_text();
    EXPECT_EQ(record->ts_sec, c.sec);
    EXPECT_EQ(record->ts_usec, c.usec);
    EXPECT_EQ(record->data.size(), kFrame.size());  // the padding is not part of the data
  }
}

// A Simple Packet Block names no interface and has no time field, so the link type comes from
// interface 0 of its section and the time is zero. The second interface, of another link type,
// would show a wrong choice.
TEST(Pcapng, SimplePacketsUseTheFirstInterfaceAndCarryNoTimeStamp) {
  // Exactly the snapshot length of the second section. The block stores no captured length, so the
  // reader has to take the smaller of the snapshot length and the original length.
  const ByteVec head = ByteVec(kFrame.begin(), kFrame.begin() + 20);
  const ByteVec file = shb() + idb(1) + idb(147) + spb(kFrame, static_cast<std::uint32_t>(kFrame.size())) +
                       shb(true) + idb(1, 20, {}, true) + spb(head, static_cast<std::uint32_t>(kFrame.size()), true);
  auto read = capture::read_records(file);
  ASSERT_TRUE(read.ok()) << read.error_text();
  ASSERT_EQ(read->records.size(), 2u);
  EXPECT_EQ(read->records[0].link_type, 1u);
  EXPECT_EQ(read->records[0].ts_sec, 0u);
  EXPECT_EQ(read->records[0].ts_usec, 0u);
  EXPECT_EQ(read->records[0].data, kFrame);
  EXPECT_EQ(read->records[1].data, head);  // cut to the snapshot length
  EXPECT_EQ(read->records[1].orig_len, kFrame.size());

  auto parsed = capture::parse_capture(file);
  ASSERT_TRUE(parsed.ok());
  // The 20-byte record ends inside the IPv4 header and cannot decode, so two records give one
  // packet.
  ASSERT_EQ(parsed->packets.size(), 1u);
  EXPECT_EQ(parsed->packets[0].timestamp_us, 0u);
}

TEST(Pcapng, SectionWithoutPacketsAndParsePcapngAgree) {
  // Ends with a section that has neither interfaces nor packets, which is valid and adds nothing
  // to the count.
  const ByteVec file = shb() + idb() + epb(0, 1, kFrame) + shb(true);
  auto walked = capture::parse_pcapng(file);
  ASSERT_TRUE(walked.ok());
  EXPECT_EQ(walked->packet_count, 1u);
  EXPECT_EQ(walked->records.size(), 1u);
}

}  // namespace
}  // namespace korvane::pcap
