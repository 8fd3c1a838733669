#pragma once
// Decoding of Ethernet records (VLAN tags, PPPoE sessions) through IPv4 down to TCP and UDP
// payloads. Anything that does not decode gives no packet, without a word.
#include <optional>

#include "pcap/capture/capture_record.hpp"
#include "pcap/format/capture_packet.hpp"

namespace korvane::pcap::format {

std::optional<PacketView> decode_packet(const RecordView& record);
std::optional<CapturePacket> decode_packet(const CaptureRecord& record);

// These leave the time stamp at 0.
std::optional<PacketView> decode_ipv4(Bytes packet);
std::optional<PacketView> decode_tcp(Bytes segment, const Ipv4Address& src, const Ipv4Address& dst);
// `wire_size`: the segment's length as sent, by the IPv4 total length.
std::optional<PacketView> decode_tcp(Bytes segment, const Ipv4Address& src, const Ipv4Address& dst,
                                     std::size_t wire_size);
std::optional<PacketView> decode_udp(Bytes datagram, const Ipv4Address& src, const Ipv4Address& dst);

}  // namespace korvane::pcap::format
