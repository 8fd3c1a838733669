// A capture whose packets came out of order within the reorder window tells the same frames as
// the same capture in order: the depacketizers read each stream in sequence order. The streams
// are real encoder output (FFmpeg's libx264 and libx265), packetized here, sent over UDP in
// a capture written here with some packets moved; FFmpeg decodes the exported bitstreams.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <numeric>
#include <string>
#include <vector>

#include "backend/replay/capture_replay.hpp"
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

// Twenty packets moved, evenly spread: later by up to 31 places (the one after a moved packet
// shows the gap, so it is the 31st packet after that one), or earlier.
std::vector<std::size_t> moved_order(std::size_t count) {
  constexpr int kMoves[] = {2, -3, 7, 12, -16, 25, 31, -30, 1, 19, -1, 9, 28, -8, 4, 14, -22, 31, 6, -12};
  constexpr std::size_t kMoveCount = std::size(kMoves);
  std::vector<std::size_t> order(count);
  std::iota(order.begin(), order.end(), std::size_t{0});
  for (std::size_t k = 0; k < kMoveCount; ++k) {
    const auto from = static_cast<std::ptrdiff_t>((k + 1) * count / (kMoveCount + 1));
    const std::size_t packet = order[static_cast<std::size_t>(from)];
    order.erase(order.begin() + from);
    order.insert(order.begin() + from + kMoves[k], packet);
  }
  return order;
}

// The most packets that came after the first packet beyond a missing one, before it: the
// analysis waits for 32, and the next may still fill the gap.
std::size_t most_late(const std::vector<std::size_t>& order) {
  std::size_t most = 0;
  for (std::size_t at = 0; at < order.size(); ++at) {
    const auto first_beyond = std::find_if(order.begin(), order.end(), [&](std::size_t p) { return p > order[at]; });
    const auto shown_at = static_cast<std::size_t>(first_beyond - order.begin());
    if (shown_at < at) most = std::max(most, at - shown_at);
  }
  return most;
}

domain::StreamSession replayed(const std::string& name, const Bytes& capture) {
  auto session = replay_capture(name, capture);
  EXPECT_TRUE(session.ok()) << session.error_text();
  return session.ok() ? std::move(*session) : domain::StreamSession{};
}

// The frames with their packets named by sequence number, which the moved capture keeps (its
// record ids follow the file order), and without the offset of their first arrival.
std::vector<domain::AccessUnitFrame> frames_by_sequence(const domain::StreamSession& session) {
  std::map<std::string, std::uint16_t> sequence_of;
  for (const auto& row : session.rtp_packets) sequence_of.emplace(row.id, row.sequence);
  std::vector<domain::AccessUnitFrame> frames = session.access_units;
  for (auto& frame : frames) {
    frame.offset_ms = 0;
    for (auto& id : frame.packet_ids) {
      const auto found = sequence_of.find(id);
      EXPECT_NE(found, sequence_of.end()) << "a frame names " << id << ", which is no packet row";
      id = found == sequence_of.end() ? "?" : std::to_string(found->second);
    }
  }
  return frames;
}

std::size_t frames_warned(const domain::StreamSession& session, const std::string& text) {
  return static_cast<std::size_t>(std::count_if(session.access_units.begin(), session.access_units.end(), [&](const auto& frame) {
    return std::any_of(frame.warnings.begin(), frame.warnings.end(),
                       [&](const std::string& warning) { return warning.find(text) != std::string::npos; });
  }));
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
    const auto moved = moved_order(packets.size());
    ASSERT_LE(most_late(moved), 32u);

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
    EXPECT_EQ(frames_warned(straight, "missing start"), 0u);
    EXPECT_EQ(frames_warned(reordered, "missing start"), 0u);
    EXPECT_EQ(reordered.video_spec.corrupted_frames, 0u);
    EXPECT_EQ(frames_by_sequence(reordered), frames_by_sequence(straight));
    ASSERT_FALSE(straight.annex_b.empty());
    EXPECT_TRUE(reordered.annex_b == straight.annex_b)
        << reordered.annex_b.size() << " bytes exported against " << straight.annex_b.size();
    EXPECT_EQ(decode_errors(folder, codec, straight.annex_b, "in_order.es"), 0u);
    EXPECT_EQ(decode_errors(folder, codec, reordered.annex_b, "moved.es"), 0u);
  }
}

}  // namespace
}  // namespace korvane::backend::replay
