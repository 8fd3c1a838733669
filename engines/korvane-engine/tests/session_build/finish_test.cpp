// Finishing a builder: telemetry series, stream metrics, the codec rule, created_at and the
// diagnosis step.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "backend/session_build/session_builder.hpp"
#include "builder_events.hpp"
#include "domain/diagnosis/diagnosis.hpp"

namespace korvane::backend::session_build {
namespace {

using namespace testing;

SessionBuilder make_builder() { return SessionBuilder("live-test", domain::ProbeSource{}); }

domain::StreamSession finished(SessionBuilder builder) {
  return std::move(builder).finish([](const domain::StreamSession& s) { return s.findings; });
}

TEST(Telemetry, GapsAreFilledWithZeroPoints) {
  auto builder = make_builder();
  builder.on_rtp_packet(rtp_packet("a", 1, 12'500), 550, {}, false);
  builder.on_rtp_packet(rtp_packet("b", 1, 10), 650, {}, false);
  builder.on_rtp_packet(rtp_packet("c", 1, 10), 950, {}, false);
  const auto session = finished(std::move(builder));
  // Buckets 5, 6 and 9: every number from the first to the last gets a point.
  ASSERT_EQ(session.telemetry.size(), 5u);
  EXPECT_EQ(session.telemetry[0].offset_ms, 500.0);
  EXPECT_EQ(session.telemetry[0].bitrate_kbps, 1000.0);
  EXPECT_EQ(session.telemetry[2].offset_ms, 700.0);
  EXPECT_EQ(session.telemetry[2].packet_count, 0u);
  EXPECT_EQ(session.telemetry[2].bitrate_kbps, 0.0);
  EXPECT_EQ(session.telemetry[3].offset_ms, 800.0);
  EXPECT_EQ(session.telemetry[4].packet_count, 1u);
}

TEST(Telemetry, AtMost601Points) {
  auto builder = make_builder();
  builder.on_rtp_packet(rtp_packet("a", 1), 0, {}, false);
  builder.on_rtp_packet(rtp_packet("b", 1), 100'000, {}, false);
  const auto session = finished(std::move(builder));
  ASSERT_EQ(session.telemetry.size(), 601u);
  EXPECT_EQ(session.telemetry.back().offset_ms, 60'000.0);
  EXPECT_EQ(session.telemetry.back().packet_count, 0u);
}

TEST(Metrics, LossRatioBitrateAndTheSessionWidePeak) {
  media::RtpStreamStats video;
  video.stream_id = "ssrc-00000001";
  video.packet_count = 900;
  video.lost_packets = 100;
  video.bitrate_bps = 2'000'000;
  media::RtpStreamStats audio;
  audio.stream_id = "ssrc-00000002";
  auto builder = make_builder();
  builder.on_rtp_packet(rtp_packet("a", 1, 43'750), 0, {video, audio}, false);  // 3500 kbit/s in 100 ms
  const auto session = finished(std::move(builder));
  ASSERT_EQ(session.rtp_metrics.size(), 2u);
  EXPECT_EQ(session.rtp_metrics[0].loss_ratio_pct, 10.0);
  EXPECT_EQ(session.rtp_metrics[0].bitrate_kbps, 2000.0);
  EXPECT_EQ(session.rtp_metrics[0].peak_bitrate_kbps, 3500.0);
  EXPECT_EQ(session.rtp_metrics[1].loss_ratio_pct, 0.0);
  EXPECT_EQ(session.rtp_metrics[1].peak_bitrate_kbps, 3500.0);
}

TEST(Codec, SdpVideoTrackThenSpsThenUnitsThenUnknown) {
  rtsp::sdp::SdpTrack audio;
  audio.id = "m0-pt0";
  audio.media = "audio";
  audio.codec = "PCMU";
  rtsp::sdp::SdpTrack video;
  video.id = "m1-pt96";
  video.media = "VIDEO";
  video.codec = "h265";

  auto from_sdp = make_builder();
  from_sdp.on_sdp_track({audio, video});
  EXPECT_EQ(finished(std::move(from_sdp)).video_spec.codec, "H265");

  auto from_units = make_builder();
  from_units.on_media_unit(unit("non-idr", 1), 0);
  EXPECT_EQ(finished(std::move(from_units)).video_spec.codec, "H264");

  const auto empty = finished(make_builder());
  EXPECT_EQ(empty.video_spec.codec, "unknown");
  EXPECT_EQ(empty.video_spec.profile, std::nullopt);
  EXPECT_EQ(empty.video_spec.width, std::nullopt);
  EXPECT_EQ(empty.video_spec.fps_estimate, std::nullopt);
  EXPECT_TRUE(empty.telemetry.empty());
  EXPECT_TRUE(empty.access_units.empty());
  EXPECT_EQ(empty.video_spec.total_frames, 0u);
}

TEST(CreatedAt, WholeSecondsHaveNoFractionAndAZeroOffset) {
  auto builder = make_builder();
  builder.clock.now = [] { return common::TimePoint(std::chrono::seconds(1'714'564'807)); };
  EXPECT_EQ(finished(std::move(builder)).created_at, "2024-05-01T12:00:07+00:00");
}

TEST(Finish, TheDiagnosisStepReplacesTheFindingsAndAddsNoStep) {
  auto builder = make_builder();
  builder.metadata["capture.format"] = "pcap";
  builder.on_rtsp_exchange(response("m1", "404 Not Found", "DESCRIBE"), 1.0);
  int calls = 0;
  const auto session = std::move(builder).finish([&](const domain::StreamSession& s) {
    ++calls;
    auto findings = s.findings;
    domain::DiagnosticFinding extra;
    extra.id = "catalogue";
    findings.insert(findings.begin(), extra);
    return findings;
  });
  EXPECT_EQ(calls, 1);
  ASSERT_EQ(session.findings.size(), 2u);
  EXPECT_EQ(session.findings[0].id, "catalogue");
  EXPECT_EQ(session.findings[1].id, "rtsp-err-404-m1");
  EXPECT_TRUE(session.handshake.empty());
  EXPECT_EQ(session.metadata.at("capture.format"), "pcap");
  EXPECT_EQ(session.session_id, "live-test");
  EXPECT_FALSE(session.dual_transport.has_value());
}

}  // namespace
}  // namespace korvane::backend::session_build

namespace korvane::backend::session_build {
namespace {

TEST(Finish, TheDefaultStepIsTheSessionDiagnosis) {
  auto builder = SessionBuilder("live-test", domain::ProbeSource{});
  builder.on_rtsp_exchange(testing::response("m1", "401 Unauthorized", "DESCRIBE"), 1.0);
  const auto session = std::move(builder).finish();
  EXPECT_EQ(session.findings, domain::diagnosis::diagnose(session).findings);
  EXPECT_TRUE(std::any_of(session.findings.begin(), session.findings.end(),
                          [](const auto& f) { return f.id == "rtsp-401-m1"; }));
}

}  // namespace
}  // namespace korvane::backend::session_build
