#pragma once
// Cuts an Annex-B elementary stream into RTP packets as a camera sends it: single NAL unit
// packets and, for units larger than the payload size, fragmentation units (FU-A of RFC 6184,
// FU of RFC 7798). Each slice is one picture, with its own RTP timestamp and the marker on its
// last packet; parameter sets and SEI take the timestamp of the picture they precede.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "pcap_writer.hpp"

namespace korvane::backend::replay::testing {

enum class PacketizedCodec { H264, H265 };

// The NAL units of an Annex-B stream, without their start codes.
inline std::vector<Bytes> annex_b_units(const Bytes& stream) {
  std::vector<Bytes> units;
  std::size_t i = 0;
  std::size_t start = stream.size();
  const auto flush = [&](std::size_t end) {
    while (end > start && stream[end - 1] == 0) --end;  // trailing zeros belong to the next start code
    if (start < end) units.emplace_back(stream.begin() + static_cast<std::ptrdiff_t>(start),
                                        stream.begin() + static_cast<std::ptrdiff_t>(end));
  };
  while (i + 3 <= stream.size()) {
    if (stream[i] == 0 && stream[i + 1] == 0 && stream[i + 2] == 1) {
      flush(i);
      i += 3;
      start = i;
    } else {
      ++i;
    }
  }
  flush(stream.size());
  return units;
}

struct PacketizeOptions {
  std::uint16_t first_sequence = 0;
  std::uint32_t ticks_per_picture = 6000;  // 15 pictures a second at 90 kHz
  std::size_t max_payload = 1200;
  std::uint32_t ssrc = 0x11223344;
};

inline std::vector<Bytes> packetize(PacketizedCodec codec, const Bytes& annex_b, const PacketizeOptions& options) {
  const std::size_t header_size = codec == PacketizedCodec::H264 ? 1 : 2;
  std::vector<Bytes> packets;
  std::uint16_t sequence = options.first_sequence;
  std::uint32_t timestamp = 0;
  for (const Bytes& nal : annex_b_units(annex_b)) {
    if (nal.size() <= header_size) continue;
    const unsigned type = codec == PacketizedCodec::H264 ? (nal[0] & 0x1Fu) : ((nal[0] >> 1) & 0x3Fu);
    const bool picture = codec == PacketizedCodec::H264 ? (type >= 1 && type <= 5) : type <= 31;
    if (nal.size() <= options.max_payload) {
      packets.push_back(rtp(96, sequence++, timestamp, nal, options.ssrc, picture));
    } else {
      const Bytes header = codec == PacketizedCodec::H264
                               ? Bytes{static_cast<std::uint8_t>((nal[0] & 0xE0) | 28)}
                               : Bytes{static_cast<std::uint8_t>((nal[0] & 0x81) | (49 << 1)), nal[1]};
      const std::size_t body = options.max_payload - header.size() - 1;
      for (std::size_t at = header_size; at < nal.size(); at += body) {
        const std::size_t end = std::min(nal.size(), at + body);
        Bytes payload = header;
        payload.push_back(static_cast<std::uint8_t>((at == header_size ? 0x80 : 0) | (end == nal.size() ? 0x40 : 0) | type));
        payload.insert(payload.end(), nal.begin() + static_cast<std::ptrdiff_t>(at), nal.begin() + static_cast<std::ptrdiff_t>(end));
        packets.push_back(rtp(96, sequence++, timestamp, payload, options.ssrc, picture && end == nal.size()));
      }
    }
    if (picture) timestamp += options.ticks_per_picture;
  }
  return packets;
}

}  // namespace korvane::backend::replay::testing
