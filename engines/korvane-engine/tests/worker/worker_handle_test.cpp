/*
 * Drives a WorkerHandle from the test thread while its worker runs jobs made of replaceable
 * service functions. Commands go in with a ticket, and the answers and progress lines come back
 * through try_receive carrying that ticket, which is how the tests tell jobs apart. The fake
 * services let a test hold a job at a known point, so that queue limits, Stop, replacement and
 * shutdown are checked without relying on timing. Two tests at the end go below the handle, to
 * ProgressRoute and run_job, and need no worker thread.
 */
#include "backend/worker/worker_handle.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <future>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "backend/worker/job_runner.hpp"
#include "testing/temp_folder.hpp"

namespace korvane::backend::worker {
namespace {

using namespace std::chrono_literals;

// Set once by the work itself (a job that has started); the test waits for it.
class Signal {
 public:
  // The flag stays set, so it does not matter whether set() or wait() comes first.
  void set() {
    std::lock_guard lock(mutex_);
    set_ = true;
    changed_.notify_all();
  }
  // True once set; false if that does not happen within a bound no healthy run comes near.
  bool wait() {
    std::unique_lock lock(mutex_);
    // The predicate is checked before sleeping, so a signal given earlier returns at once, and a
    // spurious wake-up does not end the wait.
    return changed_.wait_for(lock, 20s, [&] { return set_; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool set_ = false;
};

// Counts repaint requests, which arrive on the worker's thread. The counter is atomic so that a
// test can also read it without the mutex.
struct CountingGui : GuiContext {
  std::atomic<int> repaints{0};
  std::mutex mutex;
  std::condition_variable repainted;
  void request_repaint() override {
    {
      // Counting under the mutex keeps an increment from falling between a waiter's check and its
      // sleep, where the notification would be missed.
      std::lock_guard lock(mutex);
      ++repaints;
    }
    repainted.notify_all();
  }
  // The worker asks for the repaint after it queued the answer, so a test that has read the
  // answer waits (generously) for the repaint; returns how many came.
  int wait_for_repaints(int count) {
    std::unique_lock lock(mutex);
    repainted.wait_for(lock, 20s, [&] { return repaints.load() >= count; });
    // After a timeout this is less than count, and it can also be more, so the caller has to
    // compare it.
    return repaints.load();
  }
};

// Collects answers until `count` jobs have answered (or a generous limit passes).
std::vector<WorkerEvent> collect_answers(WorkerHandle& handle, std::size_t count) {
  // Progress lines are kept in the result but not counted, so the list can be longer than count.
  // On a timeout it holds fewer answers, which is why callers check the size or the contents
  // afterwards.
  std::vector<WorkerEvent> events;
  std::size_t answers = 0;
  const auto give_up = std::chrono::steady_clock::now() + 20s;
  while (answers < count && std::chrono::steady_clock::now() < give_up) {
    if (auto event = handle.try_receive()) {
      if (!std::holds_alternative<ProgressEvent>(*event)) ++answers;
      events.push_back(std::move(*event));
    } else {
      // try_receive does not block, so an empty queue is polled again after a short pause.
      std::this_thread::sleep_for(1ms);
    }
  }
  return events;
}

// The first ticket number stays 1 in both helpers; only the job number tells their answers apart.
ProbeCommand probe_job(std::uint64_t job) { return ProbeCommand{shell::ProbeRequest{}, JobTicket{1, job}}; }
ExportCommand export_job(std::uint64_t job) {
  return ExportCommand{"out.json", std::make_unique<domain::StreamSession>(), nullptr, ExportKind::JsonReport,
                       JobTicket{1, job}};
}

// What a stoppable probe lets the test see and hold.
struct ProbeWatch {
  Signal started;                                         // the probe is running
  std::atomic<const std::atomic<bool>*> cancel{nullptr};  // its Stop flag, while it runs
  // A plain field without a lock, so a test assigns it before it submits the probe that reads it.
  std::shared_future<void> wind_down;                     // after Stop, awaited if valid
  // Set after the wind-down wait and just before the probe returns, so false means that the probe
  // has not got past that wait.
  std::atomic<bool> finished{false};
};

// A probe that reports progress until Stop, then answers as a stopped probe does.
JobServices stoppable_probe_services(std::shared_ptr<ProbeWatch> watch = std::make_shared<ProbeWatch>()) {
  // Starts from the real services and replaces four of them; opening a capture keeps its default.
  JobServices services = default_job_services();
  services.probe = [watch](const shell::ProbeRequest&, const std::atomic<bool>& cancel,
                           ProgressRoute& progress) -> probe::ProbeOutcome {
    // Stored before the signal, so a test that has waited for started can follow the pointer
    // without finding null.
    watch->cancel = &cancel;
    watch->started.set();
    while (!cancel.load()) {
      progress.report({"Capturing media (0 RTP pkts)...", 0, 0.5f, 2});
      std::this_thread::sleep_for(2ms);
    }
    // Lets a test keep the worker busy after Stop; with no future assigned the probe ends at once.
    if (watch->wind_down.valid()) watch->wind_down.wait();
    // The flag belongs to the caller of the probe, so the pointer is withdrawn before control goes
    // back there.
    watch->cancel = nullptr;
    watch->finished = true;
    return probe::cancelled_probe();
  };
  services.open_session = [](const std::filesystem::path&) -> Result<domain::StreamSession> {
    return domain::StreamSession{};
  };
  services.export_session = [](ExportKind kind, const std::filesystem::path& path, const domain::StreamSession&,
                               const domain::StreamSession*) -> Result<ExportOutcome> {
    return ExportOutcome{path, 10, kind, std::nullopt};
  };
  // Never the real LAN scan here: it would send multicast from the test machine.
  services.discover = [](std::uint32_t) -> Result<std::vector<DiscoveredCamera>> {
    return std::vector<DiscoveredCamera>{};
  };
  return services;
}

// One worker takes the jobs in the order they were submitted, so the events can be checked by
// position as well as by ticket.
TEST(WorkerHandle, EveryAcceptedJobIsAnsweredOnceWithItsTicket) {
  auto gui = std::make_shared<CountingGui>();
  auto handle = WorkerHandle::spawn(gui, stoppable_probe_services());
  // A submission converts to true only when it carries an error, so false here means that the job
  // was accepted.
  ASSERT_FALSE(handle.submit(export_job(1)));
  ASSERT_FALSE(handle.submit(OpenSessionCommand{"a.kvsession", JobTicket{1, 2}}));
  ASSERT_FALSE(handle.submit(DiscoverCommand{JobTicket{1, 3}}));
  ASSERT_FALSE(handle.submit(export_job(4)));
  const auto events = collect_answers(handle, 4);

  std::map<std::uint64_t, int> answers;
  for (const auto& event : events) ++answers[ticket_of(event).job];
  // Comparing the whole map catches a missing answer, a second one for the same job and one with
  // an unknown ticket.
  EXPECT_EQ(answers, (std::map<std::uint64_t, int>{{1, 1}, {2, 1}, {3, 1}, {4, 1}}));
  ASSERT_EQ(events.size(), 4u);
  EXPECT_TRUE(std::holds_alternative<ExportDoneEvent>(events[0]));
  EXPECT_TRUE(std::holds_alternative<SessionReadyEvent>(events[1]));
  EXPECT_TRUE(std::get<DiscoveredEvent>(events[2]).cameras.empty());
  EXPECT_TRUE(std::holds_alternative<ExportDoneEvent>(events[3]));
  // The last repaint may come after its answer has been read, hence the wait instead of a direct
  // look at the counter.
  EXPECT_GE(gui->wait_for_repaints(4), 4);
}

// No services are passed, so the default ones run. The steps build on each other: the archive
// written by the first job is the file that the second one opens.
TEST(WorkerHandle, TheDefaultJobsReachTheExportsTheReplayAndTheArchiveReader) {
  const korvane::testing::TempFolder folder("korvane-worker");
  ASSERT_TRUE(folder.ok());
  auto handle = WorkerHandle::spawn(nullptr);
  ExportCommand archive = export_job(1);
  archive.path = folder / "a.kvsession";
  archive.kind = ExportKind::SessionArchive;
  ASSERT_FALSE(handle.submit(std::move(archive)));
  auto events = collect_answers(handle, 1);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_GT(std::get<ExportDoneEvent>(events[0]).outcome.bytes_written, 0u);

  ASSERT_FALSE(handle.submit(OpenSessionCommand{folder / "a.kvsession", JobTicket{1, 3}}));
  events = collect_answers(handle, 1);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_TRUE(std::get<SessionReadyEvent>(events[0]).session);

  ASSERT_FALSE(handle.submit(OpenCaptureCommand{folder / "missing.pcap", JobTicket{1, 4}}));
  events = collect_answers(handle, 1);
  ASSERT_EQ(events.size(), 1u);
  // rfind with position 0 can match only at the start, so a result of 0 means that the text begins
  // with this prefix.
  EXPECT_EQ(std::get<FailedEvent>(events[0]).error.rfind("failed to read ", 0), 0u);
}

// Holds the first export inside its service so that the queue behind it can be filled exactly: job
// 1 is running, jobs 2 to 5 wait, and job 6 finds no place.
TEST(WorkerHandle, AFifthWaitingJobIsBusyAndCancelsNothing) {
  std::promise<void> gate;
  // A shared future, because each of the five exports waits on it; once the gate is open, the
  // later ones pass straight through.
  auto opened = gate.get_future().share();
  auto first_taken = std::make_shared<Signal>();
  JobServices services = stoppable_probe_services();
  services.export_session = [opened, first_taken](ExportKind kind, const std::filesystem::path& path,
                                                  const domain::StreamSession&,
                                                  const domain::StreamSession*) -> Result<ExportOutcome> {
    // Signalled before blocking, which tells the test that job 1 no longer takes up a place in the
    // queue. Without that wait, job 5 could be refused instead of job 6.
    first_taken->set();
    opened.wait();
    return ExportOutcome{path, 1, kind, std::nullopt};
  };
  auto handle = WorkerHandle::spawn(nullptr, services);
  ASSERT_FALSE(handle.submit(export_job(1)));
  // The worker has taken the first job out of the queue: four places are free.
  ASSERT_TRUE(first_taken->wait());
  for (std::uint64_t job = 2; job <= 5; ++job) ASSERT_FALSE(handle.submit(export_job(job)));
  EXPECT_EQ(handle.submit(export_job(6)), WorkerSendError::Busy);
  EXPECT_EQ(to_text(WorkerSendError::Busy), "Busy");
  gate.set_value();

  const auto events = collect_answers(handle, 5);
  ASSERT_EQ(events.size(), 5u);
  for (std::size_t i = 0; i < events.size(); ++i) {
    EXPECT_TRUE(std::holds_alternative<ExportDoneEvent>(events[i]));
    // Answers keep the order of submission: index 0 belongs to job 1 and index 4 to job 5.
    EXPECT_EQ(ticket_of(events[i]).job, i + 1);
  }
  // The refused job 6 leaves no event behind; Busy from submit is its only reply.
  EXPECT_FALSE(handle.try_receive());
}

// An accepted probe or open cancels the session job before it. This checks that the cancelling
// depends on the new job getting a place in the queue.
TEST(WorkerHandle, ARefusedProbeOrOpenCancelsNothing) {
  auto watch = std::make_shared<ProbeWatch>();
  auto handle = WorkerHandle::spawn(nullptr, stoppable_probe_services(watch));
  ASSERT_FALSE(handle.submit(probe_job(1)));
  ASSERT_TRUE(watch->started.wait());
  for (std::uint64_t job = 2; job <= 5; ++job) ASSERT_FALSE(handle.submit(export_job(job)));  // the queue is full
  // All three kinds of session job are tried, since each would stop the running probe if it were
  // accepted.
  EXPECT_EQ(handle.submit(probe_job(6)), WorkerSendError::Busy);
  EXPECT_EQ(handle.submit(OpenSessionCommand{"c.kvsession", JobTicket{1, 7}}), WorkerSendError::Busy);
  EXPECT_EQ(handle.submit(OpenCaptureCommand{"c.pcap", JobTicket{1, 8}}), WorkerSendError::Busy);
  // The running probe goes on, and Stop still reaches it: no refused job took its place.
  EXPECT_FALSE(watch->cancel.load()->load());
  // Needed for the test to go on: the probe loops until its flag is set, and the four exports wait
  // behind it.
  handle.cancel_current();

  const auto events = collect_answers(handle, 5);
  std::map<std::uint64_t, std::size_t> kinds;
  for (const auto& event : events) {
    if (!std::holds_alternative<ProgressEvent>(event)) kinds[ticket_of(event).job] = event.index();
  }
  // The values are positions in the WorkerEvent variant: 5 is Cancelled for the probe and 2 is
  // ExportDone for the exports. Reordering the alternatives changes these numbers. Jobs 6 to 8
  // must not appear at all.
  EXPECT_EQ(kinds, (std::map<std::uint64_t, std::size_t>{{1, 5}, {2, 2}, {3, 2}, {4, 2}, {5, 2}}));
}

// Shutdown closes the handle for good, and a later submission is told so instead of being queued
// without a worker to run it.
TEST(WorkerHandle, AfterShutdownEverySubmissionIsDisconnected) {
  auto handle = WorkerHandle::spawn(nullptr, stoppable_probe_services());
  handle.shutdown();
  EXPECT_EQ(handle.submit(DiscoverCommand{JobTicket{1, 1}}), WorkerSendError::Disconnected);
  EXPECT_EQ(to_text(WorkerSendError::Disconnected), "Disconnected");
  handle.cancel_current();  // does nothing, and does not crash
}

// The probe is held in its wind-down until the handle has been destroyed, so the worker thread is
// made to outlive its handle.
TEST(WorkerHandle, ShutdownDuringAProbeReturnsAtOnceAndKeepsTheGuiAliveUntilTheThreadEnds) {
  auto watch = std::make_shared<ProbeWatch>();
  std::promise<void> wound_down;
  watch->wind_down = wound_down.get_future().share();
  // A weak pointer observes the GUI's lifetime without extending it.
  std::weak_ptr<CountingGui> gui_alive;
  {
    auto gui = std::make_shared<CountingGui>();
    gui_alive = gui;
    // The test's own pointer is moved away, so from here on only the worker's side keeps the GUI
    // alive.
    auto handle = WorkerHandle::spawn(std::move(gui), stoppable_probe_services(watch));
    ASSERT_FALSE(handle.submit(probe_job(1)));
    ASSERT_FALSE(handle.submit(export_job(2)));  // queued behind the probe
    ASSERT_TRUE(watch->started.wait());
    handle.shutdown();
    // The probe saw its flag but is still winding down: shutdown did not wait for it.
    EXPECT_FALSE(watch->finished.load());
    EXPECT_FALSE(gui_alive.expired());
  }
  // The handle is already destroyed here. Had shutdown or the destructor waited for the thread,
  // the test would have hung before reaching this line, since only this call lets the probe
  // return.
  wound_down.set_value();
  // The thread ends at a moment the test cannot wait on directly, so the weak pointer is polled up
  // to a limit.
  const auto give_up = std::chrono::steady_clock::now() + 10s;
  while (!gui_alive.expired() && std::chrono::steady_clock::now() < give_up) std::this_thread::sleep_for(5ms);
  EXPECT_TRUE(watch->finished.load());
  // Expiry shows that the worker's last reference has been dropped.
  EXPECT_TRUE(gui_alive.expired());
}

// The export submitted after Stop marks the end of the probe's output: once its answer is in,
// whatever the probe sent has been collected too.
TEST(WorkerHandle, StopCancelsTheRunningProbeAndNoProgressFollowsItsAnswer) {
  auto watch = std::make_shared<ProbeWatch>();
  auto handle = WorkerHandle::spawn(nullptr, stoppable_probe_services(watch));
  // A Stop without a running job is not remembered, or the probe submitted next would end as soon
  // as it began.
  handle.cancel_current();  // nothing submitted yet: no effect
  ASSERT_FALSE(handle.submit(probe_job(7)));
  ASSERT_TRUE(watch->started.wait());
  handle.cancel_current();
  // One job at a time: whatever the probe sent comes before the export's answer.
  ASSERT_FALSE(handle.submit(export_job(8)));
  const auto events = collect_answers(handle, 2);
  // Finds the first event that is not progress. It has to be the probe's, because the export runs
  // only after the probe has returned.
  const auto answer = std::find_if(events.begin(), events.end(), [](const WorkerEvent& event) {
    return !std::holds_alternative<ProgressEvent>(event);
  });
  ASSERT_NE(answer, events.end());
  EXPECT_TRUE(std::holds_alternative<CancelledEvent>(*answer));
  EXPECT_EQ(ticket_of(*answer), (JobTicket{1, 7}));
  // Checks the rest of the list for job 7, so both a late progress line and a second answer would
  // fail here.
  for (auto later = answer + 1; later != events.end(); ++later) EXPECT_NE(ticket_of(*later).job, 7u);
  ASSERT_FALSE(events.empty());
  EXPECT_TRUE(std::holds_alternative<ExportDoneEvent>(events.back()));
}

// Jobs that do not replace the current session just wait behind the probe; opening a session
// cancels the probe but leaves the jobs already waiting in place.
TEST(WorkerHandle, ExportsAndDiscoveriesLeaveARunningProbeAloneWhileAnOpenReplacesIt) {
  auto watch = std::make_shared<ProbeWatch>();
  auto handle = WorkerHandle::spawn(nullptr, stoppable_probe_services(watch));
  ASSERT_FALSE(handle.submit(probe_job(1)));
  ASSERT_TRUE(watch->started.wait());
  // A submission cancels (or not) before submit() returns, so the flag tells at once.
  ASSERT_FALSE(handle.submit(export_job(2)));
  ASSERT_FALSE(handle.submit(DiscoverCommand{JobTicket{1, 3}}));
  EXPECT_FALSE(watch->cancel.load()->load());
  // Still running: nothing answered yet, only progress lines.
  while (auto event = handle.try_receive()) ASSERT_TRUE(std::holds_alternative<ProgressEvent>(*event));

  // This submission sets the probe's flag, which frees the worker for jobs 2 and 3 before it
  // reaches this one.
  ASSERT_FALSE(handle.submit(OpenSessionCommand{"b.kvsession", JobTicket{1, 4}}));
  const auto events = collect_answers(handle, 4);
  std::vector<std::uint64_t> order;
  for (const auto& event : events) {
    if (!std::holds_alternative<ProgressEvent>(event)) order.push_back(ticket_of(event).job);
  }
  // Cancelling does not let the open overtake: the stopped probe answers first, then the export,
  // the discovery and the open.
  EXPECT_EQ(order, (std::vector<std::uint64_t>{1, 2, 3, 4}));
  // Returns a reference into events, which therefore has to stay unchanged while the result is in
  // use.
  const auto answer_of = [&](std::uint64_t job) -> const WorkerEvent& {
    for (const auto& event : events) {
      if (!std::holds_alternative<ProgressEvent>(event) && ticket_of(event).job == job) return event;
    }
    // A reference has to refer to something, so a missing answer ends the test with an exception.
    throw std::runtime_error("no answer");
  };
  EXPECT_TRUE(std::holds_alternative<CancelledEvent>(answer_of(1)));
  EXPECT_TRUE(std::holds_alternative<ExportDoneEvent>(answer_of(2)));
  EXPECT_TRUE(std::holds_alternative<SessionReadyEvent>(answer_of(4)));
}

// Three session jobs follow one another, each replacing the one before. Job 1 is stopped while
// running, job 2 while still queued, and only job 3 gets as far as its service.
TEST(WorkerHandle, AQueuedSessionJobReplacedByTheNextIsAnsweredCancelledWithoutRunning) {
  // Atomic because the service raises it on the worker's thread, and declared ahead of the handle
  // because the service holds it by reference.
  std::atomic<int> opened{0};
  auto watch = std::make_shared<ProbeWatch>();
  JobServices services = stoppable_probe_services(watch);
  services.open_session = [&opened](const std::filesystem::path&) -> Result<domain::StreamSession> {
    ++opened;
    return domain::StreamSession{};
  };
  // The stopped probe holds the worker until job 3 is in, so job 2 is surely still waiting then.
  std::promise<void> wind_down;
  watch->wind_down = wind_down.get_future().share();
  auto handle = WorkerHandle::spawn(nullptr, services);
  ASSERT_FALSE(handle.submit(probe_job(1)));
  ASSERT_TRUE(watch->started.wait());
  ASSERT_FALSE(handle.submit(OpenSessionCommand{"a", JobTicket{1, 2}}));  // cancels the probe
  ASSERT_FALSE(handle.submit(OpenSessionCommand{"b", JobTicket{1, 3}}));  // cancels job 2 while it waits
  // Released only after both submissions; earlier, the worker could have started job 2 before job
  // 3 cancelled it.
  wind_down.set_value();
  const auto events = collect_answers(handle, 3);
  std::map<std::uint64_t, std::size_t> kinds;
  for (const auto& event : events) {
    if (!std::holds_alternative<ProgressEvent>(event)) kinds[ticket_of(event).job] = event.index();
  }
  EXPECT_EQ(kinds[1], 5u);  // Cancelled
  EXPECT_EQ(kinds[2], 5u);  // Cancelled, never run
  EXPECT_EQ(kinds[3], 1u);  // SessionReady
  // Jobs 2 and 3 share this service, so a count of one proves that the cancelled job never entered
  // it.
  EXPECT_EQ(opened.load(), 1);
}

// The service returns the same error both times, so the two different answers can come only from
// the state of the flag and not from the error text.
TEST(WorkerHandle, AProbeFailureIsCancelledOnlyWhenItsFlagIsSet) {
  auto waiting_started = std::make_shared<Signal>();
  JobServices services = stoppable_probe_services();
  services.probe = [waiting_started](const shell::ProbeRequest& request, const std::atomic<bool>& cancel,
                                     ProgressRoute&) -> probe::ProbeOutcome {
    // Job 1 has an empty request and fails at once with its flag clear; job 2 carries this address
    // and fails only after Stop.
    if (request.url == "wait") {
      waiting_started->set();
      while (!cancel.load()) std::this_thread::sleep_for(1ms);
    }
    return fail("TCP connect to 127.0.0.1:9 failed: Connection refused");
  };
  auto handle = WorkerHandle::spawn(nullptr, services);
  ASSERT_FALSE(handle.submit(probe_job(1)));
  auto events = collect_answers(handle, 1);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(std::get<FailedEvent>(events[0]).error, "TCP connect to 127.0.0.1:9 failed: Connection refused");

  ProbeCommand waiting = probe_job(2);
  waiting.request.url = "wait";
  ASSERT_FALSE(handle.submit(std::move(waiting)));
  ASSERT_TRUE(waiting_started->wait());
  handle.cancel_current();
  events = collect_answers(handle, 1);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_TRUE(std::holds_alternative<CancelledEvent>(events[0]));
}

TEST(WorkerHandle, ADiscoveryListensFor1600MsAndAnswersWithItsListOrItsError) {
  // Filled on the worker's thread without a lock. The test reads it only after the second answer
  // has arrived, when no discovery is running any more.
  std::vector<std::uint32_t> windows;
  JobServices services = stoppable_probe_services();
  services.discover = [&windows](std::uint32_t window_ms) -> Result<std::vector<DiscoveredCamera>> {
    windows.push_back(window_ms);
    // The size already includes the current call, so the first discovery returns a camera and the
    // second one fails.
    if (windows.size() == 2) return fail("bind UDP discovery socket failed: Address already in use");
    DiscoveredCamera camera;
    camera.host = "192.168.1.64";
    camera.rtsp_url = "rtsp://192.168.1.64:554/Streaming/Channels/101";
    return std::vector<DiscoveredCamera>{camera};
  };
  auto handle = WorkerHandle::spawn(nullptr, services);
  ASSERT_FALSE(handle.submit(DiscoverCommand{JobTicket{2, 1}}));
  auto events = collect_answers(handle, 1);
  ASSERT_EQ(events.size(), 1u);
  // Refers into events, so it must not be used after the list is assigned again below.
  const auto& found = std::get<DiscoveredEvent>(events[0]);
  EXPECT_EQ(found.ticket, (JobTicket{2, 1}));
  ASSERT_EQ(found.cameras.size(), 1u);
  EXPECT_EQ(found.cameras[0].host, "192.168.1.64");

  ASSERT_FALSE(handle.submit(DiscoverCommand{JobTicket{2, 2}}));
  events = collect_answers(handle, 1);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(std::get<FailedEvent>(events[0]).error, "bind UDP discovery socket failed: Address already in use");
  // Two equal entries show that the failing discovery was given the same window as the successful
  // one.
  EXPECT_EQ(windows, (std::vector<std::uint32_t>{kDiscoveryWindowMs, kDiscoveryWindowMs}));
  EXPECT_EQ(kDiscoveryWindowMs, 1600u);
}

TEST(ProgressRoute, AFullAnswerQueueDropsTheLineWithoutARepaint) {
  auto [sender, receiver] = make_channel<WorkerEvent>(2);
  auto gui = std::make_shared<CountingGui>();
  ProgressRoute route(sender, gui, JobTicket{3, 4});
  for (int i = 0; i < 3; ++i) route.report({"line", static_cast<std::uint64_t>(i), 0.1f, 0});
  EXPECT_EQ(gui->repaints.load(), 2);
  auto first = receiver.try_recv();
  ASSERT_TRUE(first);
  EXPECT_EQ(ticket_of(*first), (JobTicket{3, 4}));
  // The oldest line is still at the front, so a full queue loses the new line and not one that is
  // already waiting.
  EXPECT_EQ(std::get<ProgressEvent>(*first).progress.count, 0u);
}

}  // namespace
}  // namespace korvane::backend::worker

namespace korvane::backend::worker {
namespace {

// Stop reaches the capture replay itself: an open-capture job whose flag is set ends as
// cancelled, not as a session or a failure. Without the flag the same file opens.
TEST(OpenCaptureJob, StopEndsTheReplayAsCancelled) {
  const std::filesystem::path capture =
      std::filesystem::path(KORVANE_TEST_DIR) / "tests/fixtures/replay/h264_tcp.pcap";
  // Running the same file both ways shows that the cancelled result comes from the flag and not
  // from a capture that cannot be opened.
  for (const bool stop : {true, false}) {
    auto [answers, received] = make_channel<WorkerEvent>(4);
    const std::atomic<bool> cancel{stop};
    // Runs the job on the test's own thread with the flag already decided, so the answer is in the
    // channel when the call returns and try_recv needs no waiting.
    run_job(OpenCaptureCommand{capture, JobTicket{1, 9}}, cancel, answers, nullptr, default_job_services());
    auto event = received.try_recv();
    ASSERT_TRUE(event);
    if (stop) {
      EXPECT_TRUE(std::holds_alternative<CancelledEvent>(*event));
    } else {
      EXPECT_TRUE(std::holds_alternative<SessionReadyEvent>(*event));
    }
  }
}

}  // namespace
}  // namespace korvane::backend::worker
