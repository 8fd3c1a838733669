/*
 * Probes live RTSP cameras through run_blocking and checks the sessions it returns. The
 * parameterised test runs H.264 and H.265 over each transport with digest login, and checks media,
 * secrecy of the password and release of the camera's session. Two further tests make a transport
 * fail on purpose and check the finding that results. Each test keeps its camera, and any proxy,
 * alive as a local until its checks are done.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "../probe/probe_harness.hpp"
#include "testing/rtsp_camera.hpp"

namespace korvane::testing {
namespace {

using backend::shell::TransportPreference;
using ::testing::HasSubstr;
using ::testing::Not;

// Serves as the camera's password, distinctive enough that finding it in any stored text or
// progress line proves a leak.
constexpr const char* kCanary = "Live-canary-5521";
// Configures the camera and is also the expected result, so the two cannot drift apart.
constexpr int kGopFrames = 10;
// At 15 frames a second and 10 frames per GOP, 8 s has room for about 12 GOPs.
constexpr std::uint16_t kLegWindowSecs = 8;

struct LiveCase {
  std::string name;
  std::string path;
  TransportPreference transport;
  // GoogleTest finds this friend by argument lookup and prints the case's name in place of its raw
  // bytes.
  friend void PrintTo(const LiveCase& c, std::ostream* out) { *out << c.name; }
};

class ProbeLive : public ::testing::TestWithParam<LiveCase> {};

// A failed ASSERT here returns from this helper only; the calling test goes on with its next
// check.
void expect_media(const domain::StreamSession& session) {
  EXPECT_GT(session.received_rtp_packets(), 0u);
  EXPECT_FALSE(session.access_units.empty());
  bool first_rtp = false, first_idr = false;
  for (const auto& step : session.handshake) {
    // The |= keeps an earlier match when later steps carry other labels, so the position and
    // number of matching steps do not matter.
    first_rtp |= step.stage_label == "First RTP";
    first_idr |= step.stage_label == "First IDR";
  }
  EXPECT_TRUE(first_rtp);
  EXPECT_TRUE(first_idr);
  // The camera encodes 15 frames a second with a key frame every kGopFrames frames.
  ASSERT_TRUE(session.video_spec.gop_frames);
  EXPECT_EQ(*session.video_spec.gop_frames, static_cast<std::uint64_t>(kGopFrames));
  ASSERT_TRUE(session.video_spec.fps_estimate);
  // Accepts 14.5 to 15.5, since the rate is an estimate.
  EXPECT_NEAR(*session.video_spec.fps_estimate, 15.0, 0.5);
  EXPECT_TRUE(session.auth_used);
}

// Checks both the session's stored text and each message of the transcript, so a failure points at
// the message that leaked.
void expect_no_canary(const domain::StreamSession& session) {
  EXPECT_THAT(stored_text(session), Not(HasSubstr(kCanary)));
  for (const auto& message : session.messages) EXPECT_THAT(message.raw_redacted, Not(HasSubstr(kCanary)));
}

TEST_P(ProbeLive, DigestCameraDeliversMediaOverEachTransport) {
  const auto& c = GetParam();
  RtspCamera camera({.auth = CameraAuth::digest, .user = "admin", .password = kCanary, .gop_frames = kGopFrames});
  ASSERT_TRUE(camera.ok()) << camera.error();
  auto request = request_for(camera.url(c.path), c.transport);
  request.username = "admin";
  request.password = kCanary;
  request.connect_timeout_ms = 5000;
  // The camera encodes in real time, and starting its encoder (x265 above all) takes a loaded
  // machine a while: each leg's window leaves room for several GOPs after a slow start.
  request.probe_duration_secs = c.transport == TransportPreference::AutoDual ? 2 * kLegWindowSecs : kLegWindowSecs;
  ProgressLog progress;
  std::atomic<bool> cancel{false};
  auto outcome = backend::probe::run_blocking(request, cancel, progress.route);
  ASSERT_TRUE(outcome.ok()) << outcome.error_text();
  expect_media(outcome->primary);
  expect_no_canary(outcome->primary);
  // AutoDual must deliver media on both legs, so the secondary session gets the same checks as the
  // primary; a single transport must leave the secondary empty.
  if (c.transport == TransportPreference::AutoDual) {
    ASSERT_TRUE(outcome->secondary);
    expect_media(*outcome->secondary);
    expect_no_canary(*outcome->secondary);
    ASSERT_TRUE(outcome->primary.dual_transport);
    EXPECT_EQ(outcome->primary.dual_transport->winner, "TCP Interleaved (Both OK)");
  } else {
    EXPECT_FALSE(outcome->secondary);
  }
  for (const auto& line : progress.lines()) EXPECT_THAT(line.message, Not(HasSubstr(kCanary)));
  // TEARDOWN went out: the camera holds no session any more (it may take it a moment to
  // read the request the probe did not wait to see answered).
  std::optional<int> held = camera.sessions();
  // Polls for up to about 5 s (50 waits of 100 ms). An unanswered query gives nullopt, which also
  // differs from 0, so it is retried and fails the final check if it persists.
  for (int i = 0; i < 50 && held != 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    held = camera.sessions();
  }
  EXPECT_EQ(held, 0);
}

// The lambda makes each name the test's suffix, as in H264Tcp, so names must be unique and hold
// only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cameras, ProbeLive,
    ::testing::Values(LiveCase{"H264Tcp", "/h264", TransportPreference::Tcp},
                      LiveCase{"H264Udp", "/h264", TransportPreference::Udp},
                      LiveCase{"H264AutoDual", "/h264", TransportPreference::AutoDual},
                      LiveCase{"H265Tcp", "/h265", TransportPreference::Tcp},
                      LiveCase{"H265Udp", "/h265", TransportPreference::Udp},
                      LiveCase{"H265AutoDual", "/h265", TransportPreference::AutoDual}),
    [](const auto& info) { return info.param.name; });

// Answers the first finding with this id, or nullptr. The pointer refers into the session, so the
// outcome must outlive it.
const domain::DiagnosticFinding* leg_finding(const domain::StreamSession& session, std::string_view id) {
  for (const auto& f : session.findings) {
    if (f.id == id) return &f;
  }
  return nullptr;
}

TEST(ProbeLiveTransports, ACameraThatAllowsTcpOnlyFailsTheUdpSetup) {
  RtspCamera camera({.tcp_only = true});
  ASSERT_TRUE(camera.ok()) << camera.error();
  auto request = request_for(camera.url("/h264"), TransportPreference::AutoDual);
  request.probe_duration_secs = 2;
  ProgressLog progress;
  std::atomic<bool> cancel{false};
  auto outcome = backend::probe::run_blocking(request, cancel, progress.route);
  ASSERT_TRUE(outcome.ok()) << outcome.error_text();
  const auto& summary = *outcome->primary.dual_transport;
  // Without the "(Both OK)" suffix that the digest test expects when both legs deliver.
  EXPECT_EQ(summary.winner, "TCP Interleaved");
  ASSERT_TRUE(outcome->secondary);
  // The refused UDP leg is the secondary session; its failure is recorded as a finding while the
  // whole run still succeeds.
  const auto* failure = leg_finding(*outcome->secondary, "live-handshake-failure");
  ASSERT_NE(failure, nullptr);
  EXPECT_EQ(failure->detail, "SETUP failed (461) on m0-pt96");
  EXPECT_EQ(failure->boundary, domain::FailureBoundary::Transport);
}

TEST(ProbeLiveTransports, UdpMediaSentIntoABlackHoleGivesNoRtpAfterPlay) {
  RtspCamera camera;
  ASSERT_TRUE(camera.ok()) << camera.error();
  // Declared after the camera it forwards to, so it is destroyed first.
  BlackHoleProxy proxy(camera.port());
  ASSERT_TRUE(proxy.ok()) << proxy.error();
  auto request = request_for(proxy.url("/h264"), TransportPreference::Udp);
  request.probe_duration_secs = 2;
  ProgressLog progress;
  std::atomic<bool> cancel{false};
  auto outcome = backend::probe::run_blocking(request, cancel, progress.route);
  ASSERT_TRUE(outcome.ok()) << outcome.error_text();
  // The handshake must get through the proxy for this finding to appear: it reports missing media
  // after a successful PLAY, not a failed connection.
  const auto* none = leg_finding(outcome->primary, "no-rtp-after-play");
  ASSERT_NE(none, nullptr);
  EXPECT_EQ(none->title, "PLAY succeeded but 0 UDP RTP packets arrived");
  EXPECT_EQ(none->boundary, domain::FailureBoundary::Transport);
}

}  // namespace
}  // namespace korvane::testing
