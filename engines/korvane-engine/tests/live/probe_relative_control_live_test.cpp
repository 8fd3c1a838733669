// The probe against a camera built for FFmpeg-like clients: no Content-Base, a relative
// control, SETUP served only at the request URL with the control appended. And the camera's
// session released by TEARDOWN when Stop lands during PLAY or during the capture window.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>

#include "../probe/probe_harness.hpp"
#include "backend/export/export_session.hpp"
#include "testing/rtsp_camera.hpp"
#include "testing/temp_folder.hpp"

namespace korvane::testing {
namespace {

using namespace std::chrono_literals;
using backend::shell::TransportPreference;
using ::testing::Contains;
using ::testing::HasSubstr;

// Stop takes effect within a read slice (100 ms) and TEARDOWN waits at most 500 ms for its
// answer; the bound only has to tell that apart from the 30 s window on a loaded machine.
constexpr auto kStopAnswersWithin = 3s;

struct TransportCase {
  std::string name;
  TransportPreference transport;
  friend void PrintTo(const TransportCase& c, std::ostream* out) { *out << c.name; }
};

const auto kTransports = ::testing::Values(TransportCase{"Udp", TransportPreference::Udp},
                                           TransportCase{"Tcp", TransportPreference::Tcp});

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The session id the camera gave in its SETUP answer, as the transcript shows it.
std::string setup_session_id(const domain::StreamSession& session) {
  for (const auto& message : session.messages) {
    if (message.related_method == "SETUP" && message.direction == "server -> client" && message.session) {
      const std::string& value = *message.session;
      return value.substr(0, value.find(';'));
    }
  }
  return "";
}

// Whether the transcript holds a message in `direction` whose first line starts so.
bool transcript_holds(const domain::StreamSession& session, const std::string& direction,
                      const std::string& first_line_start) {
  for (const auto& message : session.messages) {
    if (message.direction == direction && message.raw_redacted.starts_with(first_line_start)) return true;
  }
  return false;
}

bool answered(const domain::StreamSession& session, const std::string& method, const std::string& status_line) {
  for (const auto& message : session.messages) {
    if (message.direction == "server -> client" && message.related_method == method &&
        message.method_or_status == status_line) {
      return true;
    }
  }
  return false;
}

class RelativeControlLive : public ::testing::TestWithParam<TransportCase> {};

TEST_P(RelativeControlLive, ProbePlaysACameraWithoutContentBase) {
  if (auto missing = rtsp_camera_missing()) GTEST_SKIP() << *missing;
  RelativeControlCamera camera;
  ASSERT_TRUE(camera.ok()) << camera.error();
  const std::string url = camera.url("/cam1");
  const std::string setup_url = url + "/streamid=0";
  auto request = request_for(url, GetParam().transport);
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

  // The SDP card, the transcript and the camera agree on where SETUP went.
  ASSERT_EQ(session.sdp_tracks.size(), 1u);
  EXPECT_EQ(session.sdp_tracks[0].control, "streamid=0");
  EXPECT_EQ(session.sdp_tracks[0].resolved_control, setup_url);
  EXPECT_TRUE(transcript_holds(session, "client -> server", "SETUP " + setup_url + " RTSP/1.0"));
  const auto requests = camera.requests();
  ASSERT_TRUE(requests);
  EXPECT_THAT(*requests, Contains("SETUP " + setup_url + " -"));

  // The session is released, and the transcript shows it with the camera's answer.
  const std::string id = setup_session_id(session);
  ASSERT_FALSE(id.empty());
  EXPECT_EQ(camera.wait_for("TEARDOWN", 10s), "TEARDOWN " + url + " " + id);
  EXPECT_TRUE(transcript_holds(session, "client -> server", "TEARDOWN " + url + " RTSP/1.0"));
  EXPECT_TRUE(answered(session, "TEARDOWN", "200 OK"));

  // The JSON report and the session archive show the same resolved control.
  TempFolder folder;
  ASSERT_TRUE(folder.ok());
  for (const auto kind : {backend::exports::ExportKind::JsonReport, backend::exports::ExportKind::SessionArchive}) {
    const auto path = folder / (kind == backend::exports::ExportKind::JsonReport ? "report.json" : "probe.kvsession");
    ASSERT_TRUE(backend::exports::export_session(kind, path, session, std::nullopt).ok());
    EXPECT_THAT(read_file(path), HasSubstr("\"resolved_control\": \"" + setup_url + "\"")) << path;
  }
}

// Stop while PLAY waits for an answer that never comes, and Stop during the capture window
// (media flows only once PLAY was answered): either way the session SETUP made is released,
// and Stop is still answered promptly.
TEST_P(RelativeControlLive, StopSendsTeardownDuringPlayAndDuringTheCaptureWindow) {
  if (auto missing = rtsp_camera_missing()) GTEST_SKIP() << *missing;
  struct Moment {
    std::string name;
    bool hold_play;
    std::function<bool(RelativeControlCamera&)> reached;
  };
  const Moment moments[] = {
      {"during PLAY", true, [](RelativeControlCamera& c) { return c.wait_for("PLAY", 30s).has_value(); }},
      {"during the capture window", false, [](RelativeControlCamera& c) { return c.wait_for_packets(30, 30s); }},
  };
  for (const auto& moment : moments) {
    RelativeControlCamera camera({.hold_play = moment.hold_play});
    ASSERT_TRUE(camera.ok()) << camera.error();
    const std::string url = camera.url("/cam1");
    auto request = request_for(url, GetParam().transport);
    request.connect_timeout_ms = 20000;  // only Stop ends the wait for PLAY
    request.probe_duration_secs = 30;
    ProgressLog progress;
    std::atomic<bool> cancel{false};
    std::chrono::steady_clock::time_point stopped_at{};
    bool reached = false;
    std::thread stopper([&] {
      reached = moment.reached(camera);
      stopped_at = std::chrono::steady_clock::now();
      cancel = true;
    });
    auto outcome = backend::probe::run_blocking(request, cancel, progress.route);
    const auto answered_at = std::chrono::steady_clock::now();
    stopper.join();
    ASSERT_TRUE(reached) << moment.name;
    const auto stop_ms = std::chrono::duration_cast<std::chrono::milliseconds>(answered_at - stopped_at);
    std::printf("[ figure ] %s: Stop %s answered in %lld ms\n", GetParam().name.c_str(), moment.name.c_str(),
                static_cast<long long>(stop_ms.count()));
    EXPECT_LT(answered_at - stopped_at, kStopAnswersWithin) << moment.name;

    ASSERT_TRUE(outcome.ok()) << moment.name << ": " << outcome.error_text();
    const auto& session = outcome->primary;
    const std::string id = setup_session_id(session);
    ASSERT_FALSE(id.empty()) << moment.name;
    EXPECT_EQ(camera.wait_for("TEARDOWN", 10s), "TEARDOWN " + url + " " + id) << moment.name;
    EXPECT_TRUE(transcript_holds(session, "client -> server", "TEARDOWN " + url + " RTSP/1.0")) << moment.name;
  }
}

INSTANTIATE_TEST_SUITE_P(Transports, RelativeControlLive, kTransports,
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace korvane::testing
