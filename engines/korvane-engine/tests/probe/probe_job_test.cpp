#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "probe_harness.hpp"

namespace korvane::testing {
namespace {

using namespace std::chrono_literals;
using backend::shell::TransportPreference;

void serve_plainly(ScriptedConnection& connection, const std::string& base) {
  while (auto request = connection.read_request()) {
    answer_normally(connection, *request, base);
    if (request->method == "TEARDOWN") return;
  }
}

TEST(ProbeJob, AutoDualAnnouncesEachLegAndMergesTheTwo) {
  ScriptedServer server([&](ScriptedConnection& c, int) { serve_plainly(c, server.url()); });
  ProgressLog progress;
  std::atomic<bool> cancel{false};
  auto outcome = backend::probe::run_blocking(request_for(server.url(), TransportPreference::AutoDual), cancel,
                                              progress.route);
  ASSERT_TRUE(outcome.ok()) << outcome.error_text();
  EXPECT_EQ(server.connections(), 2);
  ASSERT_TRUE(outcome->primary.dual_transport);
  EXPECT_EQ(outcome->primary.dual_transport->winner, "None (Both Failed)");
  EXPECT_EQ(outcome->primary.dual_transport->tcp_status, "PLAY succeeded but 0 RTP packets arrived");
  ASSERT_TRUE(outcome->secondary);

  const auto lines = progress.lines();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front(), (ProbeProgress{"Auto-probing TCP interleaved transport...", 0, 0.15f, 2}));
  int capture_lines = 0;
  bool udp_announced = false;
  for (const auto& line : lines) {
    udp_announced |= line == ProbeProgress{"Auto-probing UDP unicast transport...", 0, 0.6f, 3};
    if (line.message == "Capturing media (0 RTP pkts)...") {
      ++capture_lines;
      EXPECT_GE(line.fraction, 0.3f);
      EXPECT_LE(line.fraction, 0.95f);
    }
  }
  EXPECT_TRUE(udp_announced);
  EXPECT_GT(capture_lines, 0);
}

TEST(ProbeJob, StopDuringTheTcpLegOfAnAutoDualProbeEndsItCancelled) {
  ScriptedServer server([&](ScriptedConnection& c, int) { serve_plainly(c, server.url()); });
  ProgressLog progress;
  std::atomic<bool> cancel{false};
  auto request = request_for(server.url(), TransportPreference::AutoDual);
  request.probe_duration_secs = 30;
  std::thread stopper([&] {
    std::this_thread::sleep_for(300ms);
    cancel = true;
  });
  auto outcome = backend::probe::run_blocking(request, cancel, progress.route);
  stopper.join();
  ASSERT_FALSE(outcome.ok());
  EXPECT_EQ(outcome.error_text(), "cancelled");
  EXPECT_EQ(server.connections(), 1);  // no UDP leg
}

TEST(ProbeJob, StopDuringASingleLegCaptureStillGivesTheSessionWithTeardown) {
  std::vector<std::string> methods;
  ScriptedServer server([&](ScriptedConnection& c, int) {
    while (auto request = c.read_request()) {
      methods.push_back(request->method);
      answer_normally(c, *request, server.url());
      if (request->method == "TEARDOWN") return;
    }
  });
  ProgressLog progress;
  std::atomic<bool> cancel{false};
  auto request = request_for(server.url(), TransportPreference::Tcp);
  request.probe_duration_secs = 30;
  std::thread stopper([&] {
    std::this_thread::sleep_for(300ms);
    cancel = true;
  });
  auto outcome = backend::probe::run_blocking(request, cancel, progress.route);
  stopper.join();
  ASSERT_TRUE(outcome.ok());
  std::this_thread::sleep_for(50ms);
  EXPECT_EQ(methods.back(), "TEARDOWN");
}

TEST(ProbeExchange, AResponseSpreadOverSeveralReadSlicesLosesNoBytes) {
  ScriptedServer server([&](ScriptedConnection& c, int) {
    while (auto request = c.read_request()) {
      if (request->method == "OPTIONS") {
        c.send("RTSP/1.0 200 OK\r\nCSe");
        std::this_thread::sleep_for(250ms);
        c.send("q: " + request->cseq() + "\r\nPublic: OPTIONS, DESCRIBE\r\n");
        std::this_thread::sleep_for(250ms);
        c.send("\r\n");
        continue;
      }
      answer_normally(c, *request, server.url());
      if (request->method == "TEARDOWN") return;
    }
  });
  auto session = run_leg(request_for(server.url()));
  ASSERT_TRUE(session.ok());
  ASSERT_GE(session->messages.size(), 2u);
  EXPECT_TRUE(session->messages[1].warnings.empty());
  EXPECT_EQ(session->messages[1].method_or_status, "200 OK");
  EXPECT_EQ(session->handshake[1].summary, "200 OK");
}

}  // namespace
}  // namespace korvane::testing
