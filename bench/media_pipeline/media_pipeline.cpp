// RTP analysis plus depacketization per packet, on one core, in the order the probe and the
// capture replay call them. The packets are the GStreamer recordings of the media-core tests,
// replayed in a loop with sequence numbers and timestamps carried on, so the stream stays
// in order and every packet takes the ordinary path.
//
// Each packet goes through the one form of each step, as the probe and the capture replay call
// it: the summary is a value that allocates nothing, the depacketizer writes the packet's events
// over one list kept from packet to packet, and the channel's kind is asked without copying texts.
#include <benchmark/benchmark.h>

#include <charconv>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "codecs/h264/packetization/h264_depacketizer.hpp"
#include "codecs/h265/packetization/h265_depacketizer.hpp"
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

// A capture replay's time: the packet's offset into the file.
CaptureTime capture_time(std::int64_t time_ms) { return CaptureTime::capture_offset(static_cast<double>(time_ms)); }

void run_pipeline(benchmark::State& state, const char* recording, const MediaTrack& track) {
  Replay replay(recording);
  if (replay.empty()) {
    state.SkipWithError("recording not found");
    return;
  }
  Pipeline pipeline(track);
  MediaEvents events;
  std::size_t units = 0;
  for (auto _ : state) {
    const Bytes& packet = replay.next();
    const auto payload = RtpAnalyzer::payload_of(packet);
    const bool video = pipeline.analyzer.channel_is_video(0);
    char id[24] = "rtp-";
    const auto end = std::to_chars(id + 4, id + sizeof id, replay.count()).ptr;
    const std::string_view id_text(id, static_cast<std::size_t>(end - id));
    const auto summary = pipeline.analyzer.analyze_packet(id_text, 0, packet, replay.time_ms(),
                                                          capture_time(replay.time_ms()));
    if (!summary.ok()) continue;
    benchmark::DoNotOptimize(pipeline.analyzer.stream_stats().data());
    if (video && payload) {
      if (pipeline.analyzer.channel_is_h265(0)) {
        pipeline.h265.push_packet(*summary, *payload, events);
      } else {
        pipeline.h264.push_packet(*summary, *payload, events);
      }
      units += events.size();
    }
  }
  benchmark::DoNotOptimize(units);
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}

void BM_H264Pipeline(benchmark::State& state) {
  run_pipeline(state, "h264.rtp", MediaTrack{"m0-pt96", "video", "H264", korvane::common::VideoCodec::H264, 90000, 96, std::nullopt, std::nullopt});
}

void BM_H265Pipeline(benchmark::State& state) {
  run_pipeline(state, "h265.rtp", MediaTrack{"m0-pt97", "video", "H265", korvane::common::VideoCodec::H265, 90000, 97, std::nullopt, std::nullopt});
}

BENCHMARK(BM_H264Pipeline);
BENCHMARK(BM_H265Pipeline);

}  // namespace

BENCHMARK_MAIN();
