// Decoding of one record down to its TCP or UDP payload.
#include <gtest/gtest.h>

#include <optional>

#include "capture_bytes.hpp"
#include "pcap/format/decode.hpp"

namespace korvane::pcap {
namespace {

using namespace testing;

// Ten distinct digits, so a payload cut too short or too long shows in the text itself: three
// bytes kept must read "012", not just have length 3.
const ByteVec kData = text_bytes("0123456789");

// Rows are filled by position, so the field order here is part of the table's layout. A row with
// no payload expects decode_packet to return nothing, and its transport is then never looked at.
struct Case {
  const char* name;
  ByteVec frame;
  std::optional<ByteVec> payload;  // none: no packet
  // The default lets UDP rows leave the field out; a TCP row that decodes has to name its
  // transport.
  TransportKind transport = TransportKind::Udp;
};

// Needs n to be at most bytes.size(), since the end iterator is formed without a check. The rows
// use it to cut a well-formed frame at an exact byte.
ByteVec first_bytes(const ByteVec& bytes, std::size_t n) { return ByteVec(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n)); }

// Builds the table from a few well-formed packets, each row changing one thing, so a refusal
// points at one cause. Cuts are counted from the layer sizes: 14 bytes of Ethernet, 4 for each
// tag, 8 for PPPoE with its protocol field. With one tag, 17 bytes therefore lack the last byte of
// the inner type, while 18 hold the tag but nothing behind it.
std::vector<Case> cases() {
  // The test loop expects ports 5004 and 6000 from every row that decodes. Rows built with ports 1
  // and 2 work only because they expect no packet.
  const ByteVec datagram = udp(5004, 6000, kData);
  const ByteVec segment = tcp(5004, 6000, kData);
  const ByteVec ip_udp = ipv4(17, datagram);
  const ByteVec ip_tcp = ipv4(6, segment);
  Ipv4Options fragment_later;
  // The low 13 bits count the offset in units of 8 bytes, so 1 means the data starts 8 bytes into
  // the datagram, where there is no UDP header to read.
  fragment_later.fragment = 0x0001;
  Ipv4Options fragment_later_high;
  // 0x2100 is More Fragments plus offset 0x100. The low byte is zero, so a check of that byte
  // alone would take this for a first fragment.
  fragment_later_high.fragment = 0x2100;  // offset bits in the low 5 bits of byte 6
  Ipv4Options first_fragment;
  first_fragment.fragment = 0x2000;  // More Fragments, offset 0
  // Leaves 4 payload bytes after both headers. The row's UDP header claims 108 bytes, as a
  // fragmented datagram would, and the expected payload is the "0123" that is present.
  first_fragment.total_length = 20 + 8 + 4;
  Ipv4Options with_options;
  // Version 4 with a header of 6 words, 24 bytes, which matches the four option bytes below. The
  // UDP header is found only if the length nibble is followed instead of a fixed 20.
  with_options.version_ihl = 0x46;
  with_options.header_options = ByteVec{1, 1, 1, 0};
  Ipv4Options ihl_4;
  // Four words are 16 bytes, less than the 20 an IPv4 header must have.
  ihl_4.version_ihl = 0x44;
  Ipv4Options ihl_past_packet;
  // Fifteen words are 60 bytes, more than the 20-byte header and the 30 bytes this row puts behind
  // it.
  ihl_past_packet.version_ihl = 0x4F;
  Ipv4Options version_6;
  // The length nibble stays at a valid 5, so only the version can cause the refusal.
  version_6.version_ihl = 0x65;
  Ipv4Options total_below_header;
  // One below the smallest header, the closest value that has to be refused.
  total_below_header.total_length = 19;
  Ipv4Options total_longer_than_captured;
  // More than the frame holds, as in a capture cut by a snapshot length. This is no error: the
  // bytes that are there still decode.
  total_longer_than_captured.total_length = 1000;
  Ipv4Options total_cuts_payload;
  // 31 bytes leave 3 for the payload, although the UDP header is the same as in the plain row. The
  // shorter of the two limits wins, giving "012".
  total_cuts_payload.total_length = 20 + 8 + 3;
  return {
      {"udp", ethernet(0x0800, ip_udp), kData},
      {"tcp", ethernet(0x0800, ip_tcp), kData, TransportKind::Tcp},
      {"one 802.1Q tag", ethernet(0x0800, ip_udp, {0x8100}), kData},
      {"QinQ", ethernet(0x0800, ip_udp, {0x88A8, 0x8100}), kData},
      {"three tags", ethernet(0x0800, ip_tcp, {0x9100, 0x88A8, 0x8100}), kData, TransportKind::Tcp},
      {"ends inside a tag", first_bytes(ethernet(0x0800, ip_udp, {0x8100}), 17), std::nullopt},
      {"ends after a tag", first_bytes(ethernet(0x0800, ip_udp, {0x8100}), 18), std::nullopt},
      {"ends inside the second tag", first_bytes(ethernet(0x0800, ip_udp, {0x8100, 0x8100}), 19), std::nullopt},
      {"shorter than ethernet", first_bytes(ethernet(0x0800, ip_udp), 13), std::nullopt},
      {"arp", ethernet(0x0806, ByteVec(28)), std::nullopt},
      {"ipv6", ethernet(0x86DD, ByteVec(60)), std::nullopt},
      {"pppoe", ethernet(0x8864, pppoe(ip_udp)), kData},
      {"pppoe behind a tag", ethernet(0x8864, pppoe(ip_tcp), {0x8100}), kData, TransportKind::Tcp},
      {"pppoe version 2", ethernet(0x8864, pppoe(ip_udp, 0x21)), std::nullopt},
      {"pppoe type nibble unchecked", ethernet(0x8864, pppoe(ip_udp, 0x1F)), kData},
      {"pppoe discovery code", ethernet(0x8864, pppoe(ip_udp, 0x11, 0x09)), std::nullopt},
      {"pppoe carrying ipv6", ethernet(0x8864, pppoe(ip_udp, 0x11, 0, 0x0057)), std::nullopt},
      {"pppoe header cut", first_bytes(ethernet(0x8864, pppoe(ip_udp)), 14 + 7), std::nullopt},
      {"ipv4 options", ethernet(0x0800, ipv4(17, datagram, with_options)), kData},
      {"ihl below 5", ethernet(0x0800, ipv4(17, datagram, ihl_4)), std::nullopt},
      {"ihl past the packet", ethernet(0x0800, ipv4(17, ByteVec(30), ihl_past_packet)), std::nullopt},
      {"ip version 6 in ipv4 frame", ethernet(0x0800, ipv4(17, datagram, version_6)), std::nullopt},
      {"ipv4 shorter than 20", first_bytes(ethernet(0x0800, ip_udp), 14 + 19), std::nullopt},
      {"total length below header", ethernet(0x0800, ipv4(17, datagram, total_below_header)), std::nullopt},
      {"captured shorter than total", ethernet(0x0800, ipv4(17, datagram, total_longer_than_captured)), kData},
      {"total length cuts the payload", ethernet(0x0800, ipv4(17, datagram, total_cuts_payload)), text_bytes("012")},
      {"ethernet padding", ethernet(0x0800, ip_udp) + ByteVec(20, 0xEE), kData},
      {"first fragment", ethernet(0x0800, ipv4(17, udp(5004, 6000, kData, 8 + 100), first_fragment)), text_bytes("0123")},
      {"later fragment", ethernet(0x0800, ipv4(17, datagram, fragment_later)), std::nullopt},
      {"later fragment, high offset bits", ethernet(0x0800, ipv4(17, datagram, fragment_later_high)), std::nullopt},
      {"icmp", ethernet(0x0800, ipv4(1, ByteVec(16))), std::nullopt},
      {"udp length 8", ethernet(0x0800, ipv4(17, udp(1, 2, kData, 8))), std::nullopt},
      {"udp length below 8", ethernet(0x0800, ipv4(17, udp(1, 2, kData, 7))), std::nullopt},
      {"udp length cuts payload", ethernet(0x0800, ipv4(17, udp(5004, 6000, kData, 8 + 2))), text_bytes("01")},
      {"udp without payload", ethernet(0x0800, ipv4(17, udp(1, 2, {}))), std::nullopt},
      {"udp header cut", ethernet(0x0800, ipv4(17, ByteVec(7))), std::nullopt},
      {"tcp headers only", ethernet(0x0800, ipv4(6, tcp(1, 2, {}))), std::nullopt},
      {"tcp options", ethernet(0x0800, ipv4(6, tcp(5004, 6000, kData, 0x60, ByteVec{1, 1, 1, 1}))), kData, TransportKind::Tcp},
      {"tcp data offset below 5", ethernet(0x0800, ipv4(6, tcp(1, 2, kData, 0x40))), std::nullopt},
      {"tcp data offset past segment", ethernet(0x0800, ipv4(6, tcp(1, 2, kData, 0xF0))), std::nullopt},
      {"tcp header cut", ethernet(0x0800, ipv4(6, ByteVec(19))), std::nullopt},
  };
}

TEST(Decode, FramesDownToTheirPayload) {
  for (const auto& c : cases()) {
    SCOPED_TRACE(c.name);
    // Filled in the order data, seconds, microseconds, link type, original length. Link type 1 is
    // Ethernet.
    CaptureRecord record{c.frame, 1700000000, 250, 1, static_cast<std::uint32_t>(c.frame.size())};
    auto packet = format::decode_packet(record);
    // Has to stop the row on a mismatch: the lines below dereference both optionals and rely on
    // them being filled together.
    ASSERT_EQ(packet.has_value(), c.payload.has_value());
    if (!packet) continue;
    EXPECT_EQ(packet->payload, *c.payload);
    EXPECT_EQ(packet->transport, c.transport);
    EXPECT_EQ(packet->src_port, 5004);
    EXPECT_EQ(packet->dst_port, 6000);
    EXPECT_EQ(packet->src_ip, (Ipv4Address{192, 168, 0, 10}));
    EXPECT_EQ(packet->dst_ip, (Ipv4Address{192, 168, 0, 20}));
    // 1700000000 s times 1000000 plus 250 µs.
    EXPECT_EQ(packet->timestamp_us, 1700000000000250u);
  }
}

TEST(Decode, OnlyEthernetRecordsDecode) {
  const ByteVec frame = ethernet(0x0800, ipv4(17, udp(1, 2, kData)));
  // The frame would decode under link type 1, so only the link type can refuse it. 0x00010001 has
  // 1 in its low 16 bits and would pass as Ethernet if the value were narrowed.
  for (std::uint32_t link : {0u, 101u, 113u, 0x00010001u}) {
    EXPECT_FALSE(format::decode_packet(CaptureRecord{frame, 0, 0, link, 0}).has_value()) << link;
  }
}

// Both fields at their 32-bit maximum add up to 4294971589967295 µs. That fits in 64 bits, but a
// product worked out in 32 bits would wrap. The original length of 0 does not keep the record from
// decoding.
TEST(Decode, MaximalTimeStampFieldsDoNotOverflow) {
  const ByteVec frame = ethernet(0x0800, ipv4(17, udp(1, 2, kData)));
  auto packet = format::decode_packet(CaptureRecord{frame, 0xFFFFFFFF, 0xFFFFFFFF, 1, 0});
  ASSERT_TRUE(packet.has_value());
  EXPECT_EQ(packet->timestamp_us, 0xFFFFFFFFull * 1000000 + 0xFFFFFFFFull);
}

}  // namespace
}  // namespace korvane::pcap
