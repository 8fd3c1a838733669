// RTP analysis plus depacketization per packet, on one core, in the order the probe and the
// capture replay call them. The packets are the GStreamer recordings of the media-core tests,
// replayed in a loop with sequence numbers and timestamps carried on, so the stream stays
// in order and every packet takes the ordinary path.
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "codecs/codec_names.hpp"
#include "codecs/h264/packetization/h264_depacketizer.hpp"
#include "codecs/h265/packetization/h265_depacketizer.hpp"
#include "common/ascii.hpp"
#include "rtp/rtp_analyzer.hpp"

namespace {

using namespace korvane::media;
using Bytes = std::vector<std::uint8_t>;

std::vector<Bytes> read_recording(const std::string& name) {
  std::ifstream in(std::string(KORVANE_SOURCE_DIR) + "/cores/media-core/tests/fixtures/rtp/" + name, std::ios::binary);
  const Bytes data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<Bytes> packets;
  for (std::size_t at = 0; at + 4 <= data.size();) {
    const std::size_t size = (std::size_t{data[at]} << 24) | (data[at + 1] << 16) | (data[at + 2] << 8) | data[at + 3];
    if (at + 4 + size > data.size()) break;
    packets.emplace_back(data.begin() + at + 4, data.begin() + at + 4 + size);
    at += 4 + size;
  }
  return packets;
}

// Argument 1 includes the caller's own copy of the stream statistics for the session builder;
// argument 0 measures the analysis and depacketization alone.
void run_pipeline(benchmark::State& state, const char* recording, const MediaTrack& track) {
  const bool copy_stats_for_builder = state.range(0) != 0;
  std::vector<Bytes> packets = read_recording(recording);
  if (packets.empty()) {
    state.SkipWithError("recording not found");
    return;
  }
  RtpAnalyzer analyzer;
  analyzer.set_tracks({{track, 0}});
  H264Depacketizer h264;
  (void)h264.seed_from_sdp({track});
  H265Depacketizer h265;
  h265.register_payload_types({track});
  const std::string captured_at = "2024-05-01T12:00:07.250Z";

  std::uint16_t sequence = 0;
  std::uint32_t timestamp = 0;
  std::int64_t time_ms = 0;
  std::uint64_t n = 0;
  std::size_t units = 0;
  for (auto _ : state) {
    Bytes& packet = packets[n % packets.size()];
    ++n;
    packet[2] = static_cast<std::uint8_t>(sequence >> 8);
    packet[3] = static_cast<std::uint8_t>(sequence);
    ++sequence;
    if (n % 4 == 0) timestamp += 3000;
    packet[4] = static_cast<std::uint8_t>(timestamp >> 24);
    packet[5] = static_cast<std::uint8_t>(timestamp >> 16);
    packet[6] = static_cast<std::uint8_t>(timestamp >> 8);
    packet[7] = static_cast<std::uint8_t>(timestamp);
    time_ms += (n % 3 == 0);

    const auto payload = RtpAnalyzer::payload_of(packet);
    const auto media = analyzer.channel_media(0);
    const bool video = !media || korvane::text::ascii_iequals(*media, "video");
    auto summary = analyzer.analyze_packet("rtp-" + std::to_string(n), 0, packet, time_ms, captured_at);
    if (!summary.ok()) continue;
    if (copy_stats_for_builder) {
      const auto stats = analyzer.stream_stats();
      benchmark::DoNotOptimize(stats.data());
    }
    if (video && payload) {
      const auto codec = analyzer.channel_codec(0);
      const MediaEvents events =
          codec && is_h265_codec(*codec) ? h265.push_packet(*summary, *payload) : h264.push_packet(*summary, *payload);
      units += events.size();
    }
  }
  benchmark::DoNotOptimize(units);
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}

void BM_H264Pipeline(benchmark::State& state) {
  run_pipeline(state, "h264.rtp", MediaTrack{"m0-pt96", "video", "H264", 90000, 96, std::nullopt, std::nullopt});
}

void BM_H265Pipeline(benchmark::State& state) {
  run_pipeline(state, "h265.rtp", MediaTrack{"m0-pt97", "video", "H265", 90000, 97, std::nullopt, std::nullopt});
}

BENCHMARK(BM_H264Pipeline)->Arg(1)->Arg(0);
BENCHMARK(BM_H265Pipeline)->Arg(1)->Arg(0);

}  // namespace

BENCHMARK_MAIN();
