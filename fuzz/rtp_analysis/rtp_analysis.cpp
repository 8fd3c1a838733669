// Feeds a sequence of RTP packets through the analysis and both depacketizers, the way a
// capture replay does. Input: records of a 1-byte channel, a 2-byte big-endian length and
// that many packet bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "codecs/h264/packetization/h264_depacketizer.hpp"
#include "codecs/h265/packetization/h265_depacketizer.hpp"
#include "rtp/rtp_analyzer.hpp"

using namespace korvane::media;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const MediaTrack h264{"m0-pt96", "video", "H264", korvane::common::VideoCodec::H264, 90000, 96, "Z0LAHw==", "aM4="};
  const MediaTrack h265{"m1-pt97", "video", "H265", korvane::common::VideoCodec::H265, 0, 97, std::nullopt, std::nullopt};
  RtpAnalyzer analyzer;
  analyzer.set_tracks({{h264, 0}, {h265, 2}});
  H264Depacketizer h264_depacketizer;
  (void)h264_depacketizer.seed_from_sdp({h264, h265});
  H265Depacketizer h265_depacketizer;
  h265_depacketizer.register_payload_types({h264, h265});

  const std::span<const std::uint8_t> input(data, size);
  std::size_t at = 0;
  std::int64_t time_ms = 0;
  int n = 0;
  // One list for all packets, as the callers keep it.
  MediaEvents events;
  while (at + 3 <= input.size()) {
    const std::uint8_t channel = input[at];
    const std::size_t length = std::min<std::size_t>((input[at + 1] << 8) | input[at + 2], input.size() - at - 3);
    const auto packet = input.subspan(at + 3, length);
    at += 3 + length;
    time_ms += channel;  // time moves irregularly, sometimes not at all

    const auto payload = RtpAnalyzer::payload_of(packet);
    const std::string id = "rtp-" + std::to_string(++n);
    auto summary = analyzer.analyze_packet(id, channel, packet, time_ms, CaptureTime::capture_offset(time_ms));
    if (summary.ok() != payload.has_value()) std::abort();
    if (!summary.ok()) continue;
    if (summary->payload_size != payload->size()) std::abort();
    if (summary->warning && summary->warning->text().empty()) std::abort();
    for (const auto& stats : analyzer.stream_stats()) {
      if (!(stats.jitter_ms >= 0.0) || !(stats.bitrate_bps >= 0.0)) std::abort();
    }
    if (analyzer.channel_is_h265(channel)) {
      h265_depacketizer.push_packet(*summary, *payload, events);
    } else {
      h264_depacketizer.push_packet(*summary, *payload, events);
    }
    for (const MediaEvent& event : events) {
      const MediaUnit* unit = event.unit();
      if (unit && (unit->label().empty() || unit->packet_id != id)) std::abort();
    }
  }
  h264_depacketizer.flush(events);
  h265_depacketizer.flush(events);
  return 0;
}
