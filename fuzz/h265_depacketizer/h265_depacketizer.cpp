// Pushes a sequence of payloads through the H265 depacketizer. Input: records of a
// 1-byte flags field (low bit picks one of two SSRCs, 0x02 a payload type that is not
// registered), a 1-byte length and that many payload bytes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "codecs/h265/packetization/h265_depacketizer.hpp"

using namespace korvane::media;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const MediaTrack track{"m0-pt96", "video", "H265", korvane::common::VideoCodec::H265, 90000, 96, std::nullopt, std::nullopt};
  H265Depacketizer depacketizer;
  depacketizer.register_payload_types({track});

  const std::span<const std::uint8_t> input(data, size);
  std::size_t at = 0;
  int n = 0;
  // One list for all packets, as the callers keep it.
  MediaEvents events;
  while (at + 2 <= input.size()) {
    const std::uint8_t flags = input[at];
    const std::size_t length = std::min<std::size_t>(input[at + 1], input.size() - at - 2);
    const auto payload = input.subspan(at + 2, length);
    at += 2 + length;

    const std::string id = "rtp-" + std::to_string(++n);
    RtpPacketSummary packet;
    packet.id = id;
    packet.ssrc = (flags & 0x01) ? 0x11111111u : 0x22222222u;
    packet.payload_type = (flags & 0x02) ? 100 : 96;
    packet.rtp_timestamp = static_cast<std::uint32_t>(n) * 3000u;
    depacketizer.push_packet(packet, payload, events);
    if (packet.payload_type == 100 && !events.empty()) std::abort();
    for (const MediaEvent& event : events) {
      const MediaUnit* unit = event.unit();
      if (unit && (unit->label().empty() || unit->message().empty() || unit->packet_id != id)) std::abort();
    }
  }
  depacketizer.flush(events);
  for (const MediaEvent& event : events) {
    const MediaUnit* unit = event.unit();
    if (unit && (unit->label().empty() || unit->message().empty() || !unit->detail())) std::abort();
  }
  return 0;
}
