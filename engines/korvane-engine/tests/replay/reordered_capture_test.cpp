// A capture whose packets came out of order within the reorder window tells the same frames as
// the same capture in order: the depacketizers read each stream in sequence order. The streams
// are real encoder output (FFmpeg's libx264 and libx265), packetized here, sent over UDP in
// a capture written here with some packets moved; FFmpeg decodes the exported bitstreams.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <numeric>
#include <string>
#include <vector>

#include "backend/replay/capture_replay.hpp"
#include "reordering.hpp"
#include "pcap_writer.hpp"
#include "rtp_packetizer.hpp"
#include "testing/process.hpp"
#include "testing/temp_folder.hpp"

namespace korvane::backend::replay {
namespace {

using testing::Bytes;
using testing::PacketizedCodec;

// Four seconds of a test pattern, a keyframe every two seconds.
Bytes encode(const korvane::testing::TempFolder& folder, PacketizedCodec codec) {
  const bool h264 = codec == PacketizedCodec::H264;
  const auto path = (folder / (h264 ? "source.h264" : "source.hevc")).string();
  std::vector<std::string> argv = {"ffmpeg", "-v",  "error", "-nostdin", "-f",   "lavfi", "-i", "testsrc2=size=320x240:rate=15",
                                   "-t",     "4",   "-pix_fmt", "yuv420p", "-g", "30",    "-bf", "0", "-b:v", "600k"};
  if (h264) {
    argv.insert(argv.end(), {"-c:v", "libx264", "-preset", "ultrafast", "-threads", "1", "-f", "h264", path});
  } else {
    argv.insert(argv.end(), {"-c:v", "libx265", "-preset", "ultrafast", "-x265-params",
                             "log-level=error:pools=1:frame-threads=1", "-f", "hevc", path});
  }
  const auto run = korvane::testing::run_process(std::move(argv));
  EXPECT_EQ(run.status, 0) << run.failure;
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The packets as datagrams to port 47000, one every 5 ms, in the order given.
Bytes capture_of(const std::vector<Bytes>& packets, const std::vector<std::size_t>& order) {
  testing::PcapWriter pcap;
  for (std::size_t at = 0; at < order.size(); ++at) {
    pcap.udp(1'700'000'000'000'000 + at * 5'000, 1, 5000, 2, 47000, packets[order[at]]);
  }
  return pcap.bytes();
}

domain::StreamSession replayed(const std::string& name, const Bytes& capture) {
  auto session = replay_capture(name, capture);
  EXPECT_TRUE(session.ok()) << session.error_text();
  return session.ok() ? std::move(*session) : domain::StreamSession{};
}

// What FFmpeg's decoder complains about, a line each.
std::size_t decode_errors(const korvane::testing::TempFolder& folder, PacketizedCodec codec, const Bytes& annex_b,
                          const std::string& name) {
  const bool h264 = codec == PacketizedCodec::H264;
  const auto path = (folder / name).string();
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(annex_b.data()),
                                              static_cast<std::streamsize>(annex_b.size()));
  const auto run = korvane::testing::run_process(
      {"ffmpeg", "-v", "error", "-nostdin", "-f", h264 ? "h264" : "hevc", "-i", path, "-f", "null", "-"},
      {.standard_error = korvane::testing::StandardError::capture});
  EXPECT_EQ(run.status, 0) << run.errors;
  return static_cast<std::size_t>(std::count(run.errors.begin(), run.errors.end(), '\n'));
}

TEST(ReorderedCapture, PacketsMovedWithinTheWindowExportTheSameStream) {
  for (const PacketizedCodec codec : {PacketizedCodec::H264, PacketizedCodec::H265}) {
    const bool h264 = codec == PacketizedCodec::H264;
    SCOPED_TRACE(h264 ? "H.264" : "H.265");
    const korvane::testing::TempFolder folder("korvane-reordered-capture");
    ASSERT_TRUE(folder.ok());
    const Bytes source = encode(folder, codec);
    ASSERT_FALSE(source.empty());
    // Small payloads make most packets fragments; the sequence numbers wrap on the way.
    const auto packets = testing::packetize(codec, source, {.first_sequence = 65'300, .max_payload = 400});
    ASSERT_GT(packets.size(), 700u);
    std::vector<std::size_t> in_order(packets.size());
    std::iota(in_order.begin(), in_order.end(), std::size_t{0});
    const auto moved = testing::moved_order(packets.size());
    ASSERT_LE(testing::most_late(moved), 32u);

    const auto straight = replayed("in_order.pcap", capture_of(packets, in_order));
    const auto reordered = replayed("moved.pcap", capture_of(packets, moved));

    // The analysis still sees the packets as they came.
    ASSERT_EQ(straight.rtp_metrics.size(), 1u);
    ASSERT_EQ(reordered.rtp_metrics.size(), 1u);
    EXPECT_EQ(straight.rtp_metrics[0].reordered_packets, 0u);
    EXPECT_GE(reordered.rtp_metrics[0].reordered_packets, 20u);
    EXPECT_EQ(reordered.rtp_metrics[0].lost_packets, 0u);
    ASSERT_EQ(reordered.rtp_packets.size(), packets.size());
    for (std::size_t at = 0; at < moved.size(); ++at) {
      EXPECT_EQ(reordered.rtp_packets[at].sequence, static_cast<std::uint16_t>(65'300 + moved[at])) << at;
    }

    // The frames and the bitstream are those of the capture in order.
    EXPECT_EQ(reordered.video_spec.codec, h264 ? "H264" : "H265");
    EXPECT_EQ(testing::frames_warned(straight, "missing start"), 0u);
    EXPECT_EQ(testing::frames_warned(reordered, "missing start"), 0u);
    EXPECT_EQ(reordered.video_spec.corrupted_frames, 0u);
    EXPECT_EQ(testing::frames_by_sequence(reordered), testing::frames_by_sequence(straight));
    ASSERT_FALSE(straight.annex_b.empty());
    EXPECT_TRUE(reordered.annex_b == straight.annex_b)
        << reordered.annex_b.size() << " bytes exported against " << straight.annex_b.size();
    EXPECT_EQ(decode_errors(folder, codec, straight.annex_b, "in_order.es"), 0u);
    EXPECT_EQ(decode_errors(folder, codec, reordered.annex_b, "moved.es"), 0u);
  }
}

}  // namespace
}  // namespace korvane::backend::replay
