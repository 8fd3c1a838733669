/*
 * Peels an Ethernet record layer by layer: ipv4_offset finds the IPv4 packet, decode_ipv4 checks
 * its header and hands the body to decode_tcp or decode_udp, and decode_packet adds the time stamp
 * last. The bytes captured and the bytes sent are kept apart, so that a shortened capture still
 * reports its full payload size. A segment without captured payload gives no packet.
 */
#include "pcap/format/decode.hpp"

#include <algorithm>

namespace korvane::pcap::format {
namespace {

constexpr std::uint32_t kLinkEthernet = 1;
constexpr std::size_t kEthernetHeader = 14;
constexpr std::uint16_t kEtherIpv4 = 0x0800;
constexpr std::uint16_t kEtherPppoeSession = 0x8864;
constexpr std::uint16_t kPppIpv4 = 0x0021;
constexpr std::size_t kPppoeHeader = 8;  // 6 bytes of PPPoE, 2 of PPP protocol
constexpr std::uint8_t kProtocolTcp = 6;
constexpr std::uint8_t kProtocolUdp = 17;

bool is_vlan_tag(std::uint16_t ether_type) {
  return ether_type == 0x8100 || ether_type == 0x88A8 || ether_type == 0x9100;
}

Ipv4Address address_at(Bytes bytes, std::size_t at) {
  return Ipv4Address{bytes[at], bytes[at + 1], bytes[at + 2], bytes[at + 3]};
}

// Both transports keep their ports in the first four bytes, so one builder serves TCP and UDP. The
// caller must have checked that the segment holds them; decode_tcp and decode_udp then replace the
// wire size set here.
PacketView with_ports(Bytes segment, Bytes payload, const Ipv4Address& src, const Ipv4Address& dst,
                      TransportKind kind) {
  PacketView view;
  view.payload = payload;
  view.wire_payload_size = payload.size();
  view.src_ip = src;
  view.dst_ip = dst;
  view.src_port = common::read_be16(segment, 0);
  view.dst_port = common::read_be16(segment, 2);
  view.transport = kind;
  return view;
}

// Where the IPv4 packet starts inside an Ethernet frame, if it carries one.
std::optional<std::size_t> ipv4_offset(Bytes frame) {
  if (frame.size() < kEthernetHeader) return std::nullopt;
  std::size_t type_at = 12;
  std::uint16_t ether_type = common::read_be16(frame, type_at);
  // Each tag moves the type field by four bytes: untagged it is at 12 and IPv4 at 14, with two
  // tags they are at 20 and 22.
  while (is_vlan_tag(ether_type)) {
    type_at += 4;
    if (type_at + 2 > frame.size()) return std::nullopt;
    ether_type = common::read_be16(frame, type_at);
  }
  const std::size_t after_type = type_at + 2;
  if (ether_type == kEtherIpv4) return after_type;
  if (ether_type != kEtherPppoeSession) return std::nullopt;
  // The type field was within the frame, so this subtraction cannot wrap.
  if (frame.size() - after_type < kPppoeHeader) return std::nullopt;
  const bool version_1 = (frame[after_type] >> 4) == 1;
  const bool session_data = frame[after_type + 1] == 0;
  if (!version_1 || !session_data || common::read_be16(frame, after_type + 6) != kPppIpv4) {
    return std::nullopt;
  }
  return after_type + kPppoeHeader;
}

}  // namespace

std::optional<PacketView> decode_tcp(Bytes segment, const Ipv4Address& src, const Ipv4Address& dst) {
  return decode_tcp(segment, src, dst, segment.size());
}

std::optional<PacketView> decode_tcp(Bytes segment, const Ipv4Address& src, const Ipv4Address& dst,
                                     std::size_t wire_size) {
  // A high nibble below 5 would mean a header shorter than the fixed 20 bytes.
  if (segment.size() < 20 || segment[12] < 0x50) return std::nullopt;
  const std::size_t header = static_cast<std::size_t>(segment[12] >> 4) * 4;
  if (header > segment.size() || header == segment.size()) return std::nullopt;
  auto view = with_ports(segment, segment.subspan(header), src, dst, TransportKind::Tcp);
  // With 120 of 1,460 bytes captured and a 20-byte header, the payload holds 100 bytes and 1,440
  // were sent. The max keeps a smaller wire_size from wrapping the subtraction.
  view.wire_payload_size = std::max(wire_size, segment.size()) - header;
  view.tcp_sequence = common::read_be32(segment, 4);
  return view;
}

std::optional<PacketView> decode_udp(Bytes datagram, const Ipv4Address& src, const Ipv4Address& dst) {
  if (datagram.size() < 8) return std::nullopt;
  const std::size_t length = common::read_be16(datagram, 4);
  if (length < 8) return std::nullopt;
  // The length field may exceed the capture or fall short of it; the smaller one bounds the slice,
  // while the wire size below follows the field.
  const std::size_t end = std::min(length, datagram.size());
  if (end == 8) return std::nullopt;
  auto view = with_ports(datagram, datagram.subspan(8, end - 8), src, dst, TransportKind::Udp);
  view.wire_payload_size = length - 8;
  return view;
}

std::optional<PacketView> decode_ipv4(Bytes packet) {
  if (packet.size() < 20 || (packet[0] >> 4) != 4) return std::nullopt;
  const std::size_t header = static_cast<std::size_t>(packet[0] & 0x0F) * 4;
  const std::size_t total = common::read_be16(packet, 2);
  if (header < 20 || header > packet.size() || total < header) return std::nullopt;
  // Only the 13 bits of fragment offset are tested, so a first fragment still decodes: it holds
  // the transport header that later ones lack.
  const bool later_fragment = (packet[6] & 0x1F) != 0 || packet[7] != 0;
  if (later_fragment) return std::nullopt;
  // Ethernet padding after the datagram and captures cut short are both bounded here.
  const std::size_t end = std::min(total, packet.size());
  const Bytes body = packet.subspan(header, end - header);
  const Ipv4Address src = address_at(packet, 12);
  const Ipv4Address dst = address_at(packet, 16);
  switch (packet[9]) {
    case kProtocolTcp: return decode_tcp(body, src, dst, total - header);
    case kProtocolUdp: return decode_udp(body, src, dst);
    default: return std::nullopt;
  }
}

std::optional<PacketView> decode_packet(const RecordView& record) {
  if (record.link_type != kLinkEthernet) return std::nullopt;
  const auto start = ipv4_offset(record.data);
  if (!start) return std::nullopt;
  auto packet = decode_ipv4(record.data.subspan(*start));
  if (!packet) return std::nullopt;
  // Widened first, as 32-bit seconds times a million would overflow.
  packet->timestamp_us = std::uint64_t{record.ts_sec} * 1'000'000 + record.ts_usec;
  return packet;
}

std::optional<CapturePacket> decode_packet(const CaptureRecord& record) {
  auto packet = decode_packet(record.view());
  if (!packet) return std::nullopt;
  return packet->to_owned();
}

}  // namespace korvane::pcap::format
