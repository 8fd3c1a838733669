// When the application ends, shutdown leaves a busy worker to finish on its own and the
// process exits around it. Whatever that worker still reads (unit text tables, the random
// generator) must survive the exit's static destruction: under the sanitizers a freed
// table is a use-after-free and libcrypto's exit clean-up shows as leaks.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

#include "backend/probe/probe_leg.hpp"
#include "backend/worker/worker_handle.hpp"
#include "codecs/h264/packetization/h264_depacketizer.hpp"
#include "codecs/h265/packetization/h265_depacketizer.hpp"

namespace korvane::backend::worker {
namespace {

using namespace std::chrono_literals;

// What a probe does while it winds down: depacketizes what is left and names its session.
void wind_down_work() {
  media::H264Depacketizer h264;
  media::H265Depacketizer h265;
  media::RtpPacketSummary packet;
  packet.ssrc = 7;
  media::MediaEvents events;
  const std::vector<std::uint8_t> idr = {0x65, 0x88, 0x84, 0x00};
  const std::vector<std::uint8_t> cra = {0x2a, 0x01, 0xaf, 0x00};
  for (std::uint16_t i = 0; i < 64; ++i) {
    packet.sequence = i;
    h264.push_packet(packet, idr, events);
    h265.push_packet(packet, cra, events);
  }
  (void)probe::new_live_session_id();
}

// Rounds of wind-down work the job has finished; plain atomics have no destructor.
std::atomic<unsigned> rounds{0};

// Registered before the job first touches anything, so it runs after every exit-time
// destructor of what the job touches: it lets the job do two more rounds in that state.
void let_the_job_work_after_static_destruction() {
  const unsigned seen = rounds.load();
  const auto give_up = std::chrono::steady_clock::now() + 5s;
  while (rounds.load() < seen + 2 && std::chrono::steady_clock::now() < give_up) std::this_thread::yield();
}

// Runs a probe job that keeps working after Stop, shuts the handle down and exits the
// process while that job still runs.
[[noreturn]] void exit_while_a_job_winds_down() {
  std::atexit(let_the_job_work_after_static_destruction);
  std::atomic<bool> started{false};
  std::atomic<bool> winding_down{false};
  JobServices services = default_job_services();
  services.probe = [&started, &winding_down](const shell::ProbeRequest&, const std::atomic<bool>& cancel,
                                             ProgressRoute&) -> probe::ProbeOutcome {
    started = true;
    while (!cancel.load()) wind_down_work();
    winding_down = true;
    // Far longer than the exit takes: the process ends while this loop runs.
    const auto until = std::chrono::steady_clock::now() + 20s;
    while (std::chrono::steady_clock::now() < until) {
      wind_down_work();
      ++rounds;
    }
    return probe::cancelled_probe();
  };
  auto handle = WorkerHandle::spawn(nullptr, services);
  (void)handle.submit(ProbeCommand{shell::ProbeRequest{}, JobTicket{1, 1}});
  while (!started) std::this_thread::yield();
  handle.shutdown();
  while (!winding_down) std::this_thread::yield();
  std::exit(0);
}

TEST(WorkerExit, AWorkerStillWindingDownWhenTheProcessExitsReadsNothingTheExitFrees) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(exit_while_a_job_winds_down(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace korvane::backend::worker
