// RTP analysis plus depacketization per packet, on one core, in the order the probe and the
// capture replay call them. The packets are the GStreamer recordings of the media-core tests,
// replayed in a loop with sequence numbers and timestamps carried on, so the stream stays
// in order and every packet takes the ordinary path.
//
// The *Pipeline benchmarks call the forms that return fresh results; the *PipelineReuse ones
// call the forms that write over a summary and event list kept from packet to packet, and ask
// the channel's kind without copying its texts, as a caller that cares about throughput does.
#include <benchmark/benchmark.h>

#include <charconv>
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

// The recording, replayed with its sequence numbers and timestamps carried on.
class Replay {
 public:
  explicit Replay(const char* recording) : packets_(read_recording(recording)) {}

  bool empty() const { return packets_.empty(); }
  std::uint64_t count() const { return n_; }
  std::int64_t time_ms() const { return time_ms_; }

  const Bytes& next() {
    Bytes& packet = packets_[n_ % packets_.size()];
    ++n_;
    packet[2] = static_cast<std::uint8_t>(sequence_ >> 8);
    packet[3] = static_cast<std::uint8_t>(sequence_);
    ++sequence_;
    if (n_ % 4 == 0) timestamp_ += 3000;
    packet[4] = static_cast<std::uint8_t>(timestamp_ >> 24);
    packet[5] = static_cast<std::uint8_t>(timestamp_ >> 16);
    packet[6] = static_cast<std::uint8_t>(timestamp_ >> 8);
    packet[7] = static_cast<std::uint8_t>(timestamp_);
    time_ms_ += (n_ % 3 == 0);
    return packet;
  }

 private:
  std::vector<Bytes> packets_;
  std::uint16_t sequence_ = 0;
  std::uint32_t timestamp_ = 0;
  std::int64_t time_ms_ = 0;
  std::uint64_t n_ = 0;
};

struct Pipeline {
  explicit Pipeline(const MediaTrack& track) {
    analyzer.set_tracks({{track, 0}});
    (void)h264.seed_from_sdp({track});
    h265.register_payload_types({track});
  }

  RtpAnalyzer analyzer;
  H264Depacketizer h264;
  H265Depacketizer h265;
};

const std::string kCapturedAt = "2024-05-01T12:00:07.250Z";

// Argument 1 includes the caller's own copy of the stream statistics for the session builder;
// argument 0 measures the analysis and depacketization alone.
void run_pipeline(benchmark::State& state, const char* recording, const MediaTrack& track) {
  const bool copy_stats_for_builder = state.range(0) != 0;
  Replay replay(recording);
  if (replay.empty()) {
    state.SkipWithError("recording not found");
    return;
  }
  Pipeline pipeline(track);
  RtpAnalyzer& analyzer = pipeline.analyzer;
  H264Depacketizer& h264 = pipeline.h264;
  H265Depacketizer& h265 = pipeline.h265;
  const std::string& captured_at = kCapturedAt;

  std::size_t units = 0;
  for (auto _ : state) {
    const Bytes& packet = replay.next();
    const std::uint64_t n = replay.count();
    const std::int64_t time_ms = replay.time_ms();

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

// The same work through the reuse forms. The session builder's copy of the statistics is
// not measured here: the summary's own statistics event carries them.
void run_pipeline_reusing_results(benchmark::State& state, const char* recording, const MediaTrack& track) {
  Replay replay(recording);
  if (replay.empty()) {
    state.SkipWithError("recording not found");
    return;
  }
  Pipeline pipeline(track);
  RtpPacketSummary summary;
  MediaEvents events;
  std::size_t units = 0;
  for (auto _ : state) {
    const Bytes& packet = replay.next();
    const auto payload = RtpAnalyzer::payload_of(packet);
    const bool video = pipeline.analyzer.channel_is_video(0);
    char id[24] = "rtp-";
    const auto end = std::to_chars(id + 4, id + sizeof id, replay.count()).ptr;
    const std::string_view id_text(id, static_cast<std::size_t>(end - id));
    if (!pipeline.analyzer.analyze_packet_into(summary, id_text, 0, packet, replay.time_ms(), kCapturedAt).ok()) continue;
    if (video && payload) {
      if (pipeline.analyzer.channel_is_h265(0)) {
        pipeline.h265.push_packet_into(events, summary, *payload);
      } else {
        pipeline.h264.push_packet_into(events, summary, *payload);
      }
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

void BM_H264PipelineReuse(benchmark::State& state) {
  run_pipeline_reusing_results(state, "h264.rtp",
                               MediaTrack{"m0-pt96", "video", "H264", 90000, 96, std::nullopt, std::nullopt});
}

void BM_H265PipelineReuse(benchmark::State& state) {
  run_pipeline_reusing_results(state, "h265.rtp",
                               MediaTrack{"m0-pt97", "video", "H265", 90000, 97, std::nullopt, std::nullopt});
}

BENCHMARK(BM_H264Pipeline)->Arg(1)->Arg(0);
BENCHMARK(BM_H265Pipeline)->Arg(1)->Arg(0);
BENCHMARK(BM_H264PipelineReuse);
BENCHMARK(BM_H265PipelineReuse);

}  // namespace

BENCHMARK_MAIN();
