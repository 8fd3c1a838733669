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

// Live and replayed alike: a packet without payload within a video stream is a malformed
// payload, reported as one unit.
TEST(MediaIngest, EmptyPayloadOnAVideoTrackGivesAnEmptyPayloadUnit) {
  for (const bool live : {true, false}) {
    SCOPED_TRACE(live);
    MediaIngest ingest;
    SessionBuilder builder("s", domain::ProbeSource{});
    const media::MediaTrack track{"m0-pt96", "video", "H264", media::VideoCodec::H264, 90000, 96, std::nullopt, std::nullopt};
    ingest.learn_tracks({track});
    ingest.analyzer.set_tracks({{track, 0}});
    const auto time = live ? std::nullopt : std::optional<PacketTime>(kAt);
    EXPECT_TRUE(ingest.ingest_rtp(builder, "rtp-1", 0, rtp(96, 1, 0, {0x09, 0xF0}), 1.0, time));
    EXPECT_TRUE(ingest.ingest_rtp(builder, "rtp-2", 0, rtp(96, 2, 3000, {}), 1.0, time));
    ingest.flush(builder, 2.0);
    const auto session = finished(std::move(builder));
    EXPECT_EQ(session.rtp_packets.size(), 2u);
    EXPECT_TRUE(has_unit(session, "empty-payload"));
  }
}

// A client's NAT hole-punch (ffmpeg sends one RTP header with SSRC 0 and nothing after it) or
// any other packet without payload starts no stream and is not the first RTP; the stream after
// it is the session's first.
TEST(MediaIngest, PacketWithoutPayloadIsNeverAStreamOrTheFirstRtp) {
  for (const bool live : {true, false}) {
    SCOPED_TRACE(live);
    MediaIngest ingest;
    SessionBuilder builder("s", domain::ProbeSource{});
    const auto time = live ? std::nullopt : std::optional<PacketTime>(kAt);
    EXPECT_FALSE(ingest.ingest_rtp(builder, "rtp-1", 0, rtp(0, 0, 0, {}, 0), 1.0, time));
    EXPECT_TRUE(ingest.analyzer.stream_stats().empty());
    EXPECT_EQ(builder.rtp_received(), 0u);
    EXPECT_TRUE(ingest.ingest_rtp(builder, "rtp-2", 0, rtp(0, 7, 160, Bytes(160, 0xFF), 0xA0), 2.0, time));
    const auto session = finished(std::move(builder));
    ASSERT_EQ(session.rtp_packets.size(), 1u);
    EXPECT_EQ(session.rtp_packets[0].ssrc, 0xA0u);
    ASSERT_EQ(session.rtp_metrics.size(), 1u);
    EXPECT_EQ(session.rtp_metrics[0].ssrc, 0xA0u);
    const auto first = std::find_if(session.handshake.begin(), session.handshake.end(),
                                    [](const auto& step) { return step.stage_label == "First RTP"; });
    ASSERT_NE(first, session.handshake.end());
    EXPECT_EQ(first->summary, "SSRC 0x000000a0 \u00b7 PT 0 \u00b7 seq 7");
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
