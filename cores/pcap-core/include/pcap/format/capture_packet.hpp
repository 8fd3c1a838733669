#pragma once
// One capture record decoded down to the payload of a TCP segment or UDP datagram.
#include <array>
#include <cstdint>
#include <vector>

#include "pcap/capture/byte_order.hpp"

namespace korvane::pcap {

enum class TransportKind : std::uint8_t { Tcp = 0, Udp = 1 };

// In network byte order, as on the wire.
using Ipv4Address = std::array<std::uint8_t, 4>;

struct CapturePacket {
  std::vector<std::uint8_t> payload;  // never empty
  std::uint64_t timestamp_us = 0;     // microseconds since the Unix epoch, as the file states them
  Ipv4Address src_ip{};
  Ipv4Address dst_ip{};
  std::uint16_t src_port = 0;
  std::uint16_t dst_port = 0;
  TransportKind transport = TransportKind::Udp;
};

// The same packet with its payload pointing into the record it was decoded from.
struct PacketView {
  Bytes payload;
  std::uint64_t timestamp_us = 0;
  Ipv4Address src_ip{};
  Ipv4Address dst_ip{};
  std::uint16_t src_port = 0;
  std::uint16_t dst_port = 0;
  TransportKind transport = TransportKind::Udp;
  // The payload's length as sent, by the IPv4, TCP and UDP headers. A record stored shorter
  // than its packet (a capture's snapshot length) holds fewer bytes in `payload`.
  std::uint64_t wire_payload_size = 0;
  // TCP only: the sequence number of the payload's first byte.
  std::uint32_t tcp_sequence = 0;

  bool cut() const { return payload.size() < wire_payload_size; }

  CapturePacket to_owned() const {
    return CapturePacket{std::vector<std::uint8_t>(payload.begin(), payload.end()), timestamp_us,
                         src_ip, dst_ip, src_port, dst_port, transport};
  }
};

}  // namespace korvane::pcap
