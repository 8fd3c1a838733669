#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "probe_harness.hpp"

namespace korvane::testing {
namespace {

using namespace std::chrono_literals;
using backend::shell::TransportPreference;

// The methods the scripted server has answered, shared between its thread and the test.
class MethodLog {
 public:
  void add(const std::string& method) {
    {
      std::lock_guard lock(mutex_);
      methods_.push_back(method);
    }
    changed_.notify_all();
  }
  // Waits until `method` has been answered, within a bound no healthy run comes near.
  bool wait_for(const std::string& method) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, 20s, [&] {
      return std::find(methods_.begin(), methods_.end(), method) != methods_.end();
    });
  }
  std::vector<std::string> methods() {
    std::lock_guard lock(mutex_);
    return methods_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::string> methods_;
};

void serve_plainly(ScriptedConnection& connection, const std::string& base, MethodLog* log = nullptr) {
  while (auto request = connection.read_request()) {
    answer_normally(connection, *request, base);
    if (log) log->add(request->method);
    if (request->method == "TEARDOWN") return;
  }
}

// Sets the Stop flag once the capture has begun (the probe reports capturing media) and notes
// when. It reads the progress lines itself, so the test cannot read them afterwards.
class Stopper {
 public:
  Stopper(ProgressLog& progress, std::atomic<bool>& cancel)
      : thread_([&progress, &cancel, this] {
          const auto give_up = std::chrono::steady_clock::now() + 20s;
          while (!capturing(progress) && std::chrono::steady_clock::now() < give_up) {
            std::this_thread::sleep_for(1ms);
          }
          stopped_at_ = std::chrono::steady_clock::now();
          cancel = true;
        }) {}
  ~Stopper() {
    if (thread_.joinable()) thread_.join();
  }
  Stopper(const Stopper&) = delete;
  Stopper& operator=(const Stopper&) = delete;


  // The time Stop was pressed; call once the probe has answered.
  std::chrono::steady_clock::time_point stopped_at() {
    thread_.join();
    return stopped_at_;
  }

 private:
  static bool capturing(ProgressLog& progress) {
    while (auto event = progress.channel.second.try_recv()) {
      const auto* line = std::get_if<backend::worker::ProgressEvent>(&*event);
      if (line && line->progress.message.rfind("Capturing media", 0) == 0) return true;
    }
    return false;
  }

  std::chrono::steady_clock::time_point stopped_at_;
  std::thread thread_;
};

// Stop reads in 100 ms slices, so it takes effect within a quarter second; the bound only has
// to tell that apart from the 30 s window without depending on how loaded the machine is.
constexpr auto kStopAnswersWithin = 2s;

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
  request.probe_duration_secs = 60;  // 30 s for each leg
  Stopper stopper(progress, cancel);
  auto outcome = backend::probe::run_blocking(request, cancel, progress.route);
  const auto answered_at = std::chrono::steady_clock::now();
  EXPECT_LT(answered_at - stopper.stopped_at(), kStopAnswersWithin);
  ASSERT_FALSE(outcome.ok());
  EXPECT_TRUE(is_cancelled(outcome.error()));
  EXPECT_EQ(outcome.error_text(), "cancelled");
  EXPECT_EQ(server.connections(), 1);  // no UDP leg
}

TEST(ProbeJob, StopDuringASingleLegCaptureStillGivesTheSessionWithTeardown) {
  MethodLog log;
  ScriptedServer server([&](ScriptedConnection& c, int) { serve_plainly(c, server.url(), &log); });
  ProgressLog progress;
  std::atomic<bool> cancel{false};
  auto request = request_for(server.url(), TransportPreference::Tcp);
  request.probe_duration_secs = 30;
  Stopper stopper(progress, cancel);
  auto outcome = backend::probe::run_blocking(request, cancel, progress.route);
  const auto answered_at = std::chrono::steady_clock::now();
  EXPECT_LT(answered_at - stopper.stopped_at(), kStopAnswersWithin);
  ASSERT_TRUE(outcome.ok());
  // TEARDOWN follows the Stop; the server gets it before the probe gives up waiting for its answer.
  EXPECT_TRUE(log.wait_for("TEARDOWN"));
  EXPECT_EQ(log.methods().back(), "TEARDOWN");
}

TEST(ProbeJob, StopWhilePlayIsUnansweredStillReleasesTheSession) {
  MethodLog log;
  std::atomic<bool> cancel{false};
  ScriptedServer server([&](ScriptedConnection& c, int) {
    while (auto request = c.read_request()) {
      log.add(request->method);
      // Stop is pressed while PLAY waits for its answer, which never comes.
      if (request->method == "PLAY") {
        cancel = true;
        continue;
      }
      answer_normally(c, *request, server.url());
      if (request->method == "TEARDOWN") return;
    }
  });
  ProgressLog progress;
  auto outcome = backend::probe::run_blocking(request_for(server.url(), TransportPreference::Tcp), cancel, progress.route);
  EXPECT_TRUE(log.wait_for("TEARDOWN"));
  EXPECT_EQ(log.methods().back(), "TEARDOWN");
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
