// The probe against GStreamer's RTSP server at an address with a query, as vendors write
// them (/cam/realmonitor?channel=1&subtype=0): the server answers DESCRIBE with a Content-Base
// without the query and serves PLAY only at the session's aggregate control URL, where
// FFmpeg and GStreamer clients send it. The query's secret values never reach a record.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "../probe/probe_harness.hpp"
#include "testing/rtsp_camera.hpp"

namespace korvane::testing {
namespace {

using backend::shell::TransportPreference;
using ::testing::HasSubstr;
using ::testing::Not;

constexpr const char* kCanary = "Query-canary-7731";

struct QueryCase {
  std::string name;
  std::string path;   // served by the camera
  std::string query;  // added to the address the user typed
  TransportPreference transport;
  friend void PrintTo(const QueryCase& c, std::ostream* out) { *out << c.name; }
};

// The first line of the message the probe sent with `method`, as the transcript holds it.
std::string request_line(const domain::StreamSession& session, const std::string& method) {
  for (const auto& message : session.messages) {
    if (message.direction == "client -> server" && message.method_or_status == method) {
      return message.raw_redacted.substr(0, message.raw_redacted.find("\r\n"));
    }
  }
  return "";
}

class ProbeQueryAddress : public ::testing::TestWithParam<QueryCase> {};

TEST_P(ProbeQueryAddress, PlayGoesToTheAggregateControlAndMediaFlows) {
  if (auto missing = rtsp_camera_missing()) GTEST_SKIP() << *missing;
  const auto& c = GetParam();
  RtspCamera camera({.h264_paths = {"/cam/realmonitor"}});
  ASSERT_TRUE(camera.ok()) << camera.error();
  auto request = request_for(camera.url(c.path) + c.query, c.transport);
  request.connect_timeout_ms = 5000;
  request.probe_duration_secs = 2;
  ProgressLog progress;
  std::atomic<bool> cancel{false};
  auto outcome = backend::probe::run_blocking(request, cancel, progress.route);
  ASSERT_TRUE(outcome.ok()) << outcome.error_text();
  const auto& session = outcome->primary;
  const auto* failure = finding(session, "live-handshake-failure");
  EXPECT_EQ(failure, nullptr) << failure->detail;
  EXPECT_GT(session.received_rtp_packets(), 0u);
  EXPECT_FALSE(session.access_units.empty());

  // DESCRIBE went to the address as typed, its secret value redacted in the record; PLAY and
  // TEARDOWN to the Content-Base the server gave.
  const std::string base = camera.url(c.path) + "/";
  EXPECT_THAT(request_line(session, "DESCRIBE"), HasSubstr("token=")) << request_line(session, "DESCRIBE");
  EXPECT_EQ(request_line(session, "PLAY"), "PLAY " + base + " RTSP/1.0");
  EXPECT_EQ(request_line(session, "TEARDOWN"), "TEARDOWN " + base + " RTSP/1.0");
  EXPECT_THAT(stored_text(session), Not(HasSubstr(kCanary)));
  for (const auto& message : session.messages) EXPECT_THAT(message.raw_redacted, Not(HasSubstr(kCanary)));
  for (const auto& line : progress.lines()) EXPECT_THAT(line.message, Not(HasSubstr(kCanary)));
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, ProbeQueryAddress,
    ::testing::Values(QueryCase{"CounterTcp", "/h264", std::string("?n=42&token=") + kCanary, TransportPreference::Tcp},
                      QueryCase{"VendorPathUdp", "/cam/realmonitor",
                                std::string("?channel=1&subtype=0&token=") + kCanary, TransportPreference::Udp}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace korvane::testing
