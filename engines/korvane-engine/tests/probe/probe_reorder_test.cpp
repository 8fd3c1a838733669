// A camera whose packets come out of order within the reorder window gives the live probe the
// same frames and bitstream as in order: the probe's depacketizers read the stream in sequence
// order, while its packet rows keep the order of arrival.
#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>
#include <vector>

#include "../replay/reordering.hpp"
#include "../replay/rtp_packetizer.hpp"
#include "probe_harness.hpp"

namespace korvane::testing {
namespace {

namespace replay_testing = backend::replay::testing;

// 100 pictures, one keyframe every 25, each a unit cut into eight FU-A fragments.
std::vector<std::vector<std::uint8_t>> fragmented_stream() {
  std::vector<std::uint8_t> annex_b;
  for (int picture = 0; picture < 100; ++picture) {
    annex_b.insert(annex_b.end(), {0, 0, 0, 1, static_cast<std::uint8_t>(picture % 25 == 0 ? 0x65 : 0x41)});
    for (int i = 0; i < 3000; ++i) annex_b.push_back(static_cast<std::uint8_t>(1 + (picture * 7 + i) % 255));
  }
  return replay_testing::packetize(replay_testing::PacketizedCodec::H264, annex_b,
                                   {.first_sequence = 65'000, .max_payload = 400});
}

domain::StreamSession probed(const std::vector<std::vector<std::uint8_t>>& packets, const std::vector<std::size_t>& order) {
  Seen seen;
  ScriptedServer server([&](ScriptedConnection& c, int) {
    serve(c, server.url(), seen, [&](ScriptedConnection& conn, const ScriptedRequest& request) {
      if (request.method != "PLAY") return false;
      answer_normally(conn, request, server.url());
      for (const std::size_t at : order) conn.send_interleaved(0, packets[at]);
      return true;
    });
  });
  auto session = run_leg(request_for(server.url()));
  EXPECT_TRUE(session.ok());
  return session.ok() ? std::move(*session) : domain::StreamSession{};
}

TEST(ProbeReorder, PacketsMovedWithinTheWindowGiveTheFramesOfTheStreamInOrder) {
  const auto packets = fragmented_stream();
  ASSERT_EQ(packets.size(), 800u);
  std::vector<std::size_t> in_order(packets.size());
  std::iota(in_order.begin(), in_order.end(), std::size_t{0});
  const auto moved = replay_testing::moved_order(packets.size());
  ASSERT_LE(replay_testing::most_late(moved), 32u);

  const auto straight = probed(packets, in_order);
  const auto reordered = probed(packets, moved);

  ASSERT_EQ(reordered.rtp_packets.size(), packets.size());
  for (std::size_t at = 0; at < moved.size(); ++at) {
    EXPECT_EQ(reordered.rtp_packets[at].sequence, static_cast<std::uint16_t>(65'000 + moved[at])) << at;
  }
  ASSERT_EQ(reordered.rtp_metrics.size(), 1u);
  EXPECT_GE(reordered.rtp_metrics[0].reordered_packets, 20u);
  EXPECT_EQ(reordered.rtp_metrics[0].lost_packets, 0u);

  EXPECT_EQ(replay_testing::frames_warned(reordered, "missing start"), 0u);
  EXPECT_EQ(reordered.video_spec.corrupted_frames, 0u);
  EXPECT_EQ(reordered.access_units.size(), 100u);
  EXPECT_EQ(replay_testing::frames_by_sequence(reordered), replay_testing::frames_by_sequence(straight));
  ASSERT_FALSE(straight.annex_b.empty());
  EXPECT_TRUE(reordered.annex_b == straight.annex_b);
}

}  // namespace
}  // namespace korvane::testing
