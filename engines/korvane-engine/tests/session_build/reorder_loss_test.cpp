// Packets that arrive out of order are late, not lost: only a gap whose packets stay away
// marks a frame. The stream's loss and reorder counts are the RTP analyser's, unchanged.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

#include "../replay/pcap_writer.hpp"
#include "backend/session_build/media_ingest.hpp"

namespace korvane::backend::session_build {
namespace {

using replay::testing::Bytes;
using replay::testing::rtp;

constexpr std::uint16_t kPackets = 96;
constexpr std::uint16_t kPacketsPerFrame = 4;

// Arrival order of the numbers 0..95, with `late` moved `by` places later (or dropped when
// `by` is negative).
std::vector<std::uint16_t> order_with(std::uint16_t late, int by) {
  std::vector<std::uint16_t> order(kPackets);
  std::iota(order.begin(), order.end(), std::uint16_t{0});
  order.erase(order.begin() + late);
  if (by >= 0) order.insert(order.begin() + std::min<int>(late + by, static_cast<int>(order.size())), late);
  return order;
}

std::vector<std::uint16_t> adjacent_swaps() {
  std::vector<std::uint16_t> order(kPackets);
  std::iota(order.begin(), order.end(), std::uint16_t{0});
  for (std::size_t i = 0; i + 1 < order.size(); i += 2) std::swap(order[i], order[i + 1]);
  return order;
}

// 24 frames of four single-NAL packets each; the first frame is the only keyframe.
domain::StreamSession replayed(const std::vector<std::uint16_t>& order) {
  MediaIngest ingest;
  SessionBuilder builder("s", domain::ProbeSource{});
  std::vector<std::string> ids;
  ids.reserve(order.size());
  double offset = 0;
  for (const std::uint16_t sequence : order) {
    const std::uint32_t timestamp = (sequence / kPacketsPerFrame) * 3000u;
    const Bytes payload = sequence < kPacketsPerFrame ? Bytes{0x65, 0x88, 0x84} : Bytes{0x41, 0x9A, 0x02};
    ids.push_back("rtp-" + std::to_string(sequence));
    const PacketTime at{1'700'000'000'000 + static_cast<std::int64_t>(offset), media::CaptureTime::capture_offset(offset)};
    EXPECT_TRUE(ingest.ingest_rtp(builder, ids.back(), 0, rtp(96, sequence, timestamp, payload), offset, at));
    offset += 10;
  }
  ingest.flush(builder, offset);
  return std::move(builder).finish([](const domain::StreamSession& s) { return s.findings; });
}

TEST(ReorderLoss, OnlyPacketsThatStayAwayMarkFrames) {
  struct Case {
    const char* name;
    std::vector<std::uint16_t> order;
    std::uint64_t corrupted_frames;
    std::uint64_t lost;
    bool reordered;
  } cases[] = {
      {"in order", order_with(0, 0), 0, 0, false},
      {"adjacent swaps throughout", adjacent_swaps(), 0, 0, true},
      {"one packet 20 places late", order_with(21, 20), 0, 0, true},
      {"one packet 31 places late", order_with(21, 31), 0, 0, true},
      // Frame 5 (packets 20 to 23) is where the gap shows; it and every frame after it, up to
      // the end without another keyframe, are corrupted.
      {"one packet 40 places late", order_with(21, 40), 19, 0, true},
      {"one packet lost", order_with(21, -1), 19, 1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto session = replayed(c.order);
    ASSERT_EQ(session.video_spec.total_frames, kPackets / kPacketsPerFrame);
    EXPECT_EQ(session.video_spec.corrupted_frames, c.corrupted_frames);
    ASSERT_EQ(session.rtp_metrics.size(), 1u);
    EXPECT_EQ(session.rtp_metrics[0].lost_packets, c.lost);
    EXPECT_EQ(session.rtp_metrics[0].reordered_packets > 0, c.reordered);
    const auto marked = std::count_if(session.access_units.begin(), session.access_units.end(),
                                      [](const auto& frame) { return frame.local_loss; });
    EXPECT_EQ(marked, c.corrupted_frames > 0 ? 1 : 0);
  }
}

}  // namespace
}  // namespace korvane::backend::session_build
