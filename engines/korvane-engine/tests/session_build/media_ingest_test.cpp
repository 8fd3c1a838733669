// The per-packet path that the live probe and the capture replay share.
#include "backend/session_build/media_ingest.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "../replay/pcap_writer.hpp"

namespace korvane::backend::session_build {
namespace {

using replay::testing::Bytes;
using replay::testing::rtp;

domain::StreamSession finished(SessionBuilder builder) {
  return std::move(builder).finish([](const domain::StreamSession& s) { return s.findings; });
}

bool has_unit(const domain::StreamSession& session, const std::string& label) {
  return std::any_of(session.access_units.begin(), session.access_units.end(), [&](const auto& unit) {
    return unit.nal_summary.find(label) != std::string::npos;
  });
}

const PacketTime kAt{1'700'000'000'000, media::CaptureTime::capture_offset(0.0)};

// Live and replayed alike: a packet without payload on a video track is a malformed payload,
// reported as one unit.
TEST(MediaIngest, EmptyPayloadOnAVideoTrackGivesAnEmptyPayloadUnit) {
  for (const bool live : {true, false}) {
    SCOPED_TRACE(live);
    MediaIngest ingest;
    SessionBuilder builder("s", domain::ProbeSource{});
    const media::MediaTrack track{"m0-pt96", "video", "H264", media::VideoCodec::H264, 90000, 96, std::nullopt, std::nullopt};
    ingest.learn_tracks({track});
    ingest.analyzer.set_tracks({{track, 0}});
    EXPECT_TRUE(ingest.ingest_rtp(builder, "rtp-1", 0, rtp(96, 1, 3000, {}), 1.0,
                                  live ? std::nullopt : std::optional<PacketTime>(kAt)));
    ingest.flush(builder, 2.0);
    const auto session = finished(std::move(builder));
    EXPECT_EQ(session.rtp_packets.size(), 1u);
    EXPECT_TRUE(has_unit(session, "empty-payload"));
  }
}

// A statically assigned audio type without a track (PCMA here) is recorded, never taken as
// video; a dynamic one is H.264 or H.265 by its NAL headers.
TEST(MediaIngest, StreamsWithoutATrackDescribeThemselves) {
  MediaIngest ingest;
  SessionBuilder builder("s", domain::ProbeSource{});
  const Bytes pcma(160, 0xD5);
  for (std::uint16_t i = 0; i < 3; ++i) {
    ASSERT_TRUE(ingest.ingest_rtp(builder, "a" + std::to_string(i), 0, rtp(8, i, i * 160u, pcma, 0xA0), i, kAt));
  }
  EXPECT_TRUE(builder.annex_b().empty());
  EXPECT_FALSE(builder.video_channel);

  const Bytes vps = {0x40, 0x01, 0x0C, 0x01, 0xFF, 0xFF};
  const Bytes trail = {0x02, 0x01, 0xD0, 0x10};
  ASSERT_TRUE(ingest.ingest_rtp(builder, "v1", 2, rtp(96, 1, 9000, vps, 0xB0, false), 4, kAt));
  ASSERT_TRUE(ingest.ingest_rtp(builder, "v2", 2, rtp(96, 2, 9000, trail, 0xB0), 5, kAt));
  EXPECT_EQ(builder.video_channel, 2);
  const Bytes expected = {0, 0, 0, 1, 0x40, 0x01, 0x0C, 0x01, 0xFF, 0xFF, 0, 0, 0, 1, 0x02, 0x01, 0xD0, 0x10};
  EXPECT_EQ(builder.annex_b(), expected);
  EXPECT_EQ(builder.parameter_sets(), std::vector<std::string>{"VPS"});
}

// A payload the capture stored cut short is counted but goes no further.
TEST(MediaIngest, APayloadThatIsNotWholeIsOnlyRecorded) {
  MediaIngest ingest;
  SessionBuilder builder("s", domain::ProbeSource{});
  ASSERT_TRUE(ingest.ingest_rtp(builder, "rtp-1", 0, rtp(96, 1, 3000, {0x65, 0x88, 0x84}), 1.0, kAt,
                                /*payload_whole=*/false));
  EXPECT_TRUE(builder.annex_b().empty());
  const auto session = finished(std::move(builder));
  EXPECT_EQ(session.rtp_packets.size(), 1u);
  EXPECT_TRUE(session.access_units.empty());
}

TEST(MediaIngest, InvalidRtpLeavesNoTrace) {
  MediaIngest ingest;
  SessionBuilder builder("s", domain::ProbeSource{});
  EXPECT_FALSE(ingest.ingest_rtp(builder, "rtp-1", 0, Bytes{0x40, 1, 2}, 1.0, kAt));
  EXPECT_EQ(builder.rtp_received(), 0u);
}

}  // namespace
}  // namespace korvane::backend::session_build
