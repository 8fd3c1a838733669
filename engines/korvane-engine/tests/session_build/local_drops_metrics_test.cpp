// Datagrams the probe's own kernel dropped, credited to their streams by the owner, stay out of
// each stream's network loss figures.
#include <gtest/gtest.h>

#include <optional>

#include "backend/session_build/session_builder.hpp"
#include "builder_events.hpp"

namespace korvane::backend::session_build {
namespace {

TEST(LocalDropsMetrics, ComeOffTheirOwnStreamsLostCountAndLossRatio) {
  struct Case {
    const char* name;
    std::optional<std::uint64_t> local;  // credited to the stream's SSRC
    std::uint64_t lost;
  } cases[] = {
      {"no drops here", std::nullopt, 10},
      {"some gaps were drops here", 4, 6},
      {"every gap was a drop here", 10, 0},
      {"more drops than gaps", 25, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SessionBuilder builder("s", domain::ProbeSource{});
    media::RtpStreamStats stats;
    stats.stream_id = "ssrc-1234abcd";
    stats.ssrc = 0x1234abcd;
    stats.packet_count = 190;
    stats.lost_packets = 10;
    (void)builder.on_rtp_packet(testing::rtp_packet("rtp-1", 0), 0, {stats}, true);
    if (c.local) builder.local_drops[0x1234abcd] = *c.local;
    builder.local_drops[0x0badf00d] = 99;  // another stream's drops change nothing here
    const auto session = std::move(builder).finish([](const domain::StreamSession& s) { return s.findings; });
    ASSERT_EQ(session.rtp_metrics.size(), 1u);
    EXPECT_EQ(session.rtp_metrics[0].lost_packets, c.lost);
    EXPECT_DOUBLE_EQ(session.rtp_metrics[0].loss_ratio_pct, static_cast<double>(c.lost) * 100.0 / (190.0 + c.lost));
    EXPECT_EQ(session.total_lost_packets(), c.lost);
  }
}

}  // namespace
}  // namespace korvane::backend::session_build
