// Faults seen against GStreamer's RTSP server: a large UDP stream that the probe's own
// socket used to drop, and a server that allows UDP only.
#include <gtest/gtest.h>

#include <string>

#include "../probe/probe_harness.hpp"
#include "backend/probe/capture_window.hpp"
#include "domain/metadata_keys.hpp"
#include "testing/rtsp_camera.hpp"

namespace korvane::testing {
namespace {

using backend::shell::TransportPreference;

TEST(ProbeLiveFaults, A1080pStreamAt8MbitOverUdpArrivesWhole) {
  RtspCamera camera({.gop_frames = 25, .size = "1920x1080", .fps = 25, .bitrate_kbits = 8000, .pattern = "snow"});
  ASSERT_TRUE(camera.ok()) << camera.error();
  auto request = request_for(camera.url("/h264"), TransportPreference::Udp);
  request.connect_timeout_ms = 5000;
  request.probe_duration_secs = 10;
  ProgressLog progress;
  std::atomic<bool> cancel{false};
  auto outcome = backend::probe::run_blocking(request, cancel, progress.route);
  ASSERT_TRUE(outcome.ok()) << outcome.error_text();
  const auto& session = outcome->primary;
  EXPECT_GT(session.received_rtp_packets(), 1000u);
  EXPECT_EQ(session.total_lost_packets(), 0u);
  EXPECT_EQ(session.metadata.at(domain::metadata_keys::kKernelDrops), "0");
  for (const auto& f : session.findings) EXPECT_NE(f.id, "network-rtp-loss-cascade") << f.title;
}

TEST(ProbeLiveFaults, ACameraThatAllowsUdpOnlyWinsOverUdpInAutoDual) {
  // One shared media: GStreamer still holds it for the TCP leg refused with 461 (no TEARDOWN
  // follows a failed handshake) and answers the UDP leg's DESCRIBE with 503 for a moment.
  RtspCamera camera({.udp_only = true, .shared = true});
  ASSERT_TRUE(camera.ok()) << camera.error();
  auto request = request_for(camera.url("/h264"), TransportPreference::AutoDual);
  request.connect_timeout_ms = 5000;
  request.probe_duration_secs = 4;
  ProgressLog progress;
  std::atomic<bool> cancel{false};
  auto outcome = backend::probe::run_blocking(request, cancel, progress.route);
  ASSERT_TRUE(outcome.ok()) << outcome.error_text();
  ASSERT_TRUE(outcome->primary.dual_transport);
  const auto& summary = *outcome->primary.dual_transport;
  EXPECT_EQ(summary.winner, "UDP Unicast") << summary.udp_status;
  EXPECT_FALSE(summary.tcp_ok);
  EXPECT_TRUE(summary.udp_ok);
  ASSERT_TRUE(outcome->secondary);
  for (const auto& f : outcome->secondary->findings) EXPECT_EQ(f.id.find("503"), std::string::npos) << f.title;
}

}  // namespace
}  // namespace korvane::testing
