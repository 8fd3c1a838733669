// Classic pcap: byte orders, time stamp fractions, link types and the incremental reader.
#include <gtest/gtest.h>

#include "capture_bytes.hpp"
#include "pcap/capture/capture.hpp"
#include "pcap/capture/record.hpp"

namespace korvane::pcap {
namespace {

using namespace testing;

// A complete frame that decodes to one packet, so a missing packet in these tests comes from the
// file around it.
const ByteVec kFrame = udp_frame(text_bytes("payload"));

// The global header alone is a valid file. No records is an empty result, not an error.
TEST(PcapRecords, HeaderOnlyFileIsAnEmptyCapture) {
  auto parsed = capture::parse_capture(pcap_header());
  ASSERT_TRUE(parsed.ok()) << parsed.error_text();
  EXPECT_TRUE(parsed->packets.empty());
  EXPECT_EQ(parsed->packet_count, 0u);
  EXPECT_EQ(parsed->format, CaptureFormat::Pcap);
  EXPECT_STREQ(format_text(parsed->format), "pcap");
}

TEST(PcapRecords, ByteOrdersAndFractions) {
  struct Case {
    const char* name;
    bool big_endian;
    bool nanosecond;
    // The fraction as written in the file, in microseconds or nanoseconds depending on the magic;
    // ts_usec below is what the reader should make of it.
    std::uint32_t fraction;
    std::uint32_t ts_usec;
  };
  const Case cases[] = {
      {"little-endian microseconds", false, false, 123456, 123456},
      {"little-endian nanoseconds", false, true, 123456789, 123456},
      {"big-endian microseconds", true, false, 999999, 999999},
      // Nanoseconds are cut, not rounded.
      {"big-endian nanoseconds", true, true, 1999999, 1999},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The second record is a single byte, too short for any frame. It is still a record, so the
    // raw list has two entries while decoding gives one packet. It also shows that the reader
    // finds the next record after the first.
    const ByteVec file = pcap_header(c.big_endian, c.nanosecond) +
                         pcap_record(kFrame, 1700000000, c.fraction, c.big_endian) +
                         pcap_record(ByteVec{0xAA}, 5, 0, c.big_endian);
    auto records = record::parse_pcap(file);
    ASSERT_TRUE(records.ok()) << records.error_text();
    ASSERT_EQ(records->size(), 2u);
    const CaptureRecord& first = records->front();
    EXPECT_EQ(first.data, kFrame);
    EXPECT_EQ(first.ts_sec, 1700000000u);
    EXPECT_EQ(first.ts_usec, c.ts_usec);
    EXPECT_EQ(first.link_type, 1u);
    EXPECT_EQ(first.orig_len, kFrame.size());

    // The same bytes through the entry point that finds the format itself and decodes, which has
    // to agree with the raw records.
    auto parsed = capture::parse_capture(file);
    ASSERT_TRUE(parsed.ok());
    EXPECT_EQ(parsed->packet_count, 2u);
    ASSERT_EQ(parsed->packets.size(), 1u);
    // For the first row this is 1700000000123456 µs.
    EXPECT_EQ(parsed->packets[0].timestamp_us, 1700000000ull * 1000000 + c.ts_usec);
  }
}

// 0x00010001 ends in the 16 bits of Ethernet's 1, so narrowing the field would decode this record.
// It is counted but gives no packet.
TEST(PcapRecords, LinkTypeIsComparedAsAWhole) {
  const ByteVec file = pcap_header(false, false, 0x00010001) + pcap_record(kFrame);
  auto parsed = capture::parse_capture(file);
  ASSERT_TRUE(parsed.ok());
  EXPECT_TRUE(parsed->packets.empty());
  EXPECT_EQ(parsed->packet_count, 1u);
}

// The empty record comes first, so the test also shows that it does not end the walk: the frame
// behind it is still found.
TEST(PcapRecords, EmptyRecordIsCountedButGivesNoPacket) {
  auto parsed = capture::parse_capture(pcap_header() + pcap_record({}) + pcap_record(kFrame));
  ASSERT_TRUE(parsed.ok());
  EXPECT_EQ(parsed->packet_count, 2u);
  EXPECT_EQ(parsed->packets.size(), 1u);
}

TEST(PcapStreamReader, PiecesGiveTheSameRecordsAsTheWholeFile) {
  // Big-endian with nanoseconds, so both settings from the header have to be remembered between
  // pushes. The middle record is empty and is complete as soon as its header is.
  const ByteVec file = pcap_header(true, true) + pcap_record(kFrame, 1, 2000, true) +
                       pcap_record({}, 2, 3000, true) + pcap_record(ByteVec(300, 7), 3, 4000, true);
  auto whole = record::parse_pcap(file);
  ASSERT_TRUE(whole.ok());

  // One byte at a time splits every field, 7 falls at odd places, 24 ends the first push exactly
  // after the global header, and file.size() gives everything at once.
  for (std::size_t piece : {std::size_t{1}, std::size_t{7}, std::size_t{24}, file.size()}) {
    SCOPED_TRACE(piece);
    PcapStreamReader reader;
    std::vector<CaptureRecord> records;
    for (std::size_t at = 0; at < file.size(); at += piece) {
      const std::size_t n = std::min(piece, file.size() - at);
      auto pushed = reader.push(Bytes(file).subspan(at, n));
      ASSERT_TRUE(pushed.ok());
      // A push returns the records it completed, which may be none or several, so they are
      // gathered across calls in file order.
      for (auto& r : *pushed) records.push_back(std::move(r));
    }
    // finish() returns an error or nothing. The input ends on a record border, so nothing is left
    // over.
    EXPECT_FALSE(reader.finish().has_value());
    // Must stop on a mismatch, because the loop below indexes both lists by the same count.
    ASSERT_EQ(records.size(), whole->size());
    for (std::size_t i = 0; i < records.size(); ++i) {
      EXPECT_EQ(records[i].data, (*whole)[i].data);
      EXPECT_EQ(records[i].ts_usec, (*whole)[i].ts_usec);
    }
  }
}

TEST(PcapStreamReader, EndingInsideTheHeaderOrARecordIsReported) {
  PcapStreamReader short_header;
  // Ten of the 24 header bytes. The push succeeds even though zeros are no pcap magic, because the
  // header is judged only when it is whole.
  ASSERT_TRUE(short_header.push(ByteVec(10)).ok());
  ASSERT_TRUE(short_header.finish().has_value());
  // A second call to finish() reports the same error as the first.
  EXPECT_EQ(short_header.finish()->message, "pcap stream is shorter than global header");

  PcapStreamReader cut_record;
  ByteVec file = pcap_header() + pcap_record(kFrame);
  // One missing byte is enough. The push still succeeds with no record, since the rest could yet
  // arrive; only finish() can tell that it will not.
  file.pop_back();
  auto pushed = cut_record.push(file);
  ASSERT_TRUE(pushed.ok());
  EXPECT_TRUE(pushed->empty());
  ASSERT_TRUE(cut_record.finish().has_value());
  EXPECT_EQ(cut_record.finish()->message, "pcap packet record is truncated");

  PcapStreamReader bad_magic;
  // A whole header with a wrong magic is refused by push() itself, without waiting for finish().
  auto refused = bad_magic.push(ByteVec(24, 0x55));
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error_text(), "unsupported pcap magic");
  EXPECT_EQ(refused.error().kind, CaptureErrorKind::Unsupported);
}

}  // namespace
}  // namespace korvane::pcap
