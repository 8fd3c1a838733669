#pragma once
// Builds classic pcap files in memory: Ethernet, IPv4 and a TCP segment or UDP datagram per
// record, so replay tests can script exactly the packets they need.
#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <string_view>
#include <vector>

namespace korvane::backend::replay::testing {

using Bytes = std::vector<std::uint8_t>;

inline Bytes to_bytes(std::string_view text) { return Bytes(text.begin(), text.end()); }

class PcapWriter {
 public:
  // Every record keeps at most `snapshot_length` bytes of its frame, as a capture taken with
  // that snapshot length (or cut afterwards by editcap -s) does.
  explicit PcapWriter(std::uint32_t snapshot_length = 65535) : snapshot_length_(snapshot_length) {
    put32(0xA1B2C3D4);
    put16(2);
    put16(4);
    put32(0);
    put32(0);
    put32(snapshot_length);
    put32(1);  // Ethernet
  }

  // Each direction's segments follow one another in sequence unless `sequence` places one.
  // With `stored`, the record keeps only that many payload bytes, as a capture's snapshot
  // length cuts it.
  void tcp(std::uint64_t time_us, std::uint8_t src_host, std::uint16_t src_port, std::uint8_t dst_host,
           std::uint16_t dst_port, const Bytes& payload, std::optional<std::uint32_t> sequence = std::nullopt,
           std::optional<std::size_t> stored = std::nullopt) {
    std::uint32_t& next = next_sequence_[{src_host, src_port, dst_host, dst_port}];
    const std::uint32_t at = sequence.value_or(next);
    next = at + static_cast<std::uint32_t>(payload.size());
    Bytes segment(20, 0);
    set16(segment, 0, src_port);
    set16(segment, 2, dst_port);
    set16(segment, 4, static_cast<std::uint16_t>(at >> 16));
    set16(segment, 6, static_cast<std::uint16_t>(at));
    segment[12] = 0x50;
    segment[13] = 0x18;
    segment.insert(segment.end(), payload.begin(), payload.end());
    record(time_us, 6, src_host, dst_host, segment, stored ? std::optional<std::size_t>(14 + 20 + 20 + *stored) : std::nullopt);
  }

  void udp(std::uint64_t time_us, std::uint8_t src_host, std::uint16_t src_port, std::uint8_t dst_host,
           std::uint16_t dst_port, const Bytes& payload) {
    Bytes datagram(8, 0);
    set16(datagram, 0, src_port);
    set16(datagram, 2, dst_port);
    set16(datagram, 4, static_cast<std::uint16_t>(8 + payload.size()));
    datagram.insert(datagram.end(), payload.begin(), payload.end());
    record(time_us, 17, src_host, dst_host, datagram);
  }

  // Leaves a record header that promises more bytes than follow.
  void truncated_record() {
    put32(1);
    put32(0);
    put32(100);
    put32(100);
    bytes_.push_back(0);
  }

  const Bytes& bytes() const { return bytes_; }

 private:
  void record(std::uint64_t time_us, std::uint8_t protocol, std::uint8_t src_host, std::uint8_t dst_host,
              const Bytes& transport, std::optional<std::size_t> stored = std::nullopt) {
    Bytes frame(14, 0);
    frame[12] = 0x08;
    Bytes ip(20, 0);
    ip[0] = 0x45;
    set16(ip, 2, static_cast<std::uint16_t>(20 + transport.size()));
    ip[8] = 64;
    ip[9] = protocol;
    ip[12] = 10;
    ip[15] = src_host;
    ip[16] = 10;
    ip[19] = dst_host;
    frame.insert(frame.end(), ip.begin(), ip.end());
    frame.insert(frame.end(), transport.begin(), transport.end());
    put32(static_cast<std::uint32_t>(time_us / 1'000'000));
    put32(static_cast<std::uint32_t>(time_us % 1'000'000));
    const std::size_t kept = std::min({frame.size(), stored.value_or(frame.size()), std::size_t{snapshot_length_}});
    put32(static_cast<std::uint32_t>(kept));
    put32(static_cast<std::uint32_t>(frame.size()));
    bytes_.insert(bytes_.end(), frame.begin(), frame.begin() + static_cast<std::ptrdiff_t>(kept));
  }

  static void set16(Bytes& b, std::size_t at, std::uint16_t v) {
    b[at] = static_cast<std::uint8_t>(v >> 8);
    b[at + 1] = static_cast<std::uint8_t>(v);
  }
  void put16(std::uint16_t v) {
    bytes_.push_back(static_cast<std::uint8_t>(v));
    bytes_.push_back(static_cast<std::uint8_t>(v >> 8));
  }
  void put32(std::uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  }

  std::uint32_t snapshot_length_;
  std::map<std::tuple<std::uint8_t, std::uint16_t, std::uint8_t, std::uint16_t>, std::uint32_t> next_sequence_;
  Bytes bytes_;
};

// An RTP packet: version 2, the given payload type, sequence, timestamp and payload.
inline Bytes rtp(std::uint8_t payload_type, std::uint16_t sequence, std::uint32_t timestamp, const Bytes& payload,
                 std::uint32_t ssrc = 0x11223344, bool marker = true) {
  Bytes p = {0x80, static_cast<std::uint8_t>((marker ? 0x80 : 0) | payload_type),
             static_cast<std::uint8_t>(sequence >> 8), static_cast<std::uint8_t>(sequence),
             static_cast<std::uint8_t>(timestamp >> 24), static_cast<std::uint8_t>(timestamp >> 16),
             static_cast<std::uint8_t>(timestamp >> 8), static_cast<std::uint8_t>(timestamp),
             static_cast<std::uint8_t>(ssrc >> 24), static_cast<std::uint8_t>(ssrc >> 16),
             static_cast<std::uint8_t>(ssrc >> 8), static_cast<std::uint8_t>(ssrc)};
  p.insert(p.end(), payload.begin(), payload.end());
  return p;
}

inline Bytes interleaved(std::uint8_t channel, const Bytes& payload) {
  Bytes frame = {'$', channel, static_cast<std::uint8_t>(payload.size() >> 8), static_cast<std::uint8_t>(payload.size())};
  frame.insert(frame.end(), payload.begin(), payload.end());
  return frame;
}

}  // namespace korvane::backend::replay::testing
