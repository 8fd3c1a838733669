// How the worker's answers reach the state: by ticket, by generation, and as notices.
#include <gtest/gtest.h>

#include "app_harness.hpp"

namespace korvane::model::testing {
namespace {

// Follows a worker answer from the job's start to the state and the notice it leaves. Starting a
// job stores a ticket of generation and job id; the scripted service runs on the worker thread,
// and a later frame takes its answer, so tests pump frames until the pending ticket is gone.
// Loading a sample or starting a probe raises the generation, while exports and scans keep it. To
// catch a job in flight, a test sets hold before the start and then waits for wait_started.
TEST(WorkerAnswers, FinishedProbeInstallsTheSessionAndPostsTheVerdict) {
  AppHarness h;
  h.run_probe(probe_of("rtsp://cam/live"));
  ASSERT_TRUE(h.pump_until([&] { return !h.app().probe_job(); }));
  EXPECT_EQ(h.app().session().source_label(), domain::samples::field_sample().source_label());
  EXPECT_EQ(h.app().tab(), model::WorkspaceTab::Overview);
  EXPECT_FALSE(h.app().progress());
  ASSERT_TRUE(h.app().notice());
  EXPECT_EQ(h.app().notice()->title, "Diagnosis complete");
  EXPECT_EQ(h.app().notice()->text, h.app().diagnosis().headline);
  EXPECT_EQ(h.app().notice()->kind, h.app().diagnosis().severity == domain::Severity::Ok ? model::NoticeKind::Success
                                                                                         : model::NoticeKind::Info);
  EXPECT_TRUE(h.app().diagnosis().findings.empty());
  h.frame();
  EXPECT_EQ(h.scripted().headline, "Diagnosis complete \u2014 " + h.app().diagnosis().headline);
}

// The scripted second leg is the baseline sample. It fills the baseline side when nothing is
// pinned, but a pinned baseline must come through the probe unchanged.
TEST(WorkerAnswers, SecondLegBecomesBaselineUnlessOneIsPinned) {
  for (bool pinned : {false, true}) {
    SCOPED_TRACE(pinned);
    AppHarness h;
    h.jobs().probe_gives_second_leg = true;
    if (pinned) {
      h.run_actions({model::action::LoadSample{}, model::action::PinBaselineA{}});
      ASSERT_TRUE(h.app().baseline_pinned());
    }
    // A full copy, so that the pinned case can compare the whole session afterwards and not just
    // its label.
    const std::optional<domain::StreamSession> before = h.app().baseline();
    h.run_probe(probe_of("rtsp://cam/live"));
    ASSERT_TRUE(h.pump_until([&] { return !h.app().probe_job(); }));
    ASSERT_TRUE(h.app().baseline());
    if (pinned) {
      EXPECT_EQ(h.app().baseline(), before);
    } else {
      EXPECT_EQ(h.app().baseline()->source_label(), domain::samples::baseline_sample().source_label());
    }
    EXPECT_TRUE(h.app().comparison());
  }
}

TEST(WorkerAnswers, ProgressOnlyForThePendingProbe) {
  AppHarness h;
  h.jobs().hold = true;
  h.run_probe(probe_of("rtsp://cam/live"));
  // Progress is there as soon as the starting frame returns, before the held job can report any:
  // the fraction 0.05 becomes "(5%)" in the headline.
  ASSERT_TRUE(h.app().progress());
  EXPECT_EQ(h.app().progress()->message, "Starting RTSP probe...");
  EXPECT_FLOAT_EQ(h.app().progress()->fraction, 0.05f);
  h.frame();
  EXPECT_EQ(h.scripted().headline, "Starting RTSP probe... (5%)");
  EXPECT_TRUE(h.scripted().probe_pending);
  // A new probe raises the generation: the first one's answers die with it.
  h.run_probe(probe_of("rtsp://cam/other"));
  // Generation first, then job id. The first probe had generation 2 and id 1, so the second gets 3
  // and 2.
  EXPECT_EQ(*h.app().probe_job(), (model::JobTicket{3, 2}));
  h.jobs().release();
  ASSERT_TRUE(h.pump_until([&] { return !h.app().probe_job(); }));
  // The cancelled first probe's answer was dropped: the notice is the second one's verdict.
  EXPECT_EQ(h.app().notice()->title, "Diagnosis complete");
}

TEST(WorkerAnswers, StoppedProbeIsReportedAndFailureShowsItsMessage) {
  AppHarness h;
  h.jobs().hold = true;
  h.run_probe(probe_of("rtsp://cam/live"));
  ASSERT_TRUE(h.jobs().wait_started(1));
  h.run_actions({model::action::StopProbe{}});
  // Hold is still set here. The job ends only because a waiting scripted probe looks at its cancel
  // flag every 10 ms.
  ASSERT_TRUE(h.pump_until([&] { return !h.app().probe_job(); }));
  EXPECT_EQ(h.app().notice(), model::notice_info("Probe stopped", "Active stream probe was cancelled."));

  {
    std::lock_guard lock(h.jobs().mutex);
    // Set only after the stopped probe has answered, so the error belongs to the next probe. The
    // lock is needed because the worker thread reads the field.
    h.jobs().probe_error = "RTSP 401 Unauthorized";
  }
  h.jobs().release();
  h.run_probe(probe_of("rtsp://cam/live"));
  ASSERT_TRUE(h.pump_until([&] { return !h.app().probe_job(); }));
  EXPECT_EQ(h.app().notice(), notice_error_with("Operation failed", "RTSP 401 Unauthorized"));
}

// The scripted export reports 2048 bytes, and 2048 / 1024 is shown as "2.0 KB". No file is
// written, so only the notice is checked.
TEST(WorkerAnswers, ExportDoneShowsPathAndKibWithOneDecimal) {
  AppHarness h;
  h.run_actions({action::LoadSample{}});
  const fs::path out = h.config_dir() / "report.json";
  h.app().start_export(ExportKind::JsonReport, out);
  // Loading the sample raised the generation to 2 but used no job id, so the export is job 1.
  EXPECT_EQ(*h.app().export_job(), (JobTicket{2, 1}));
  ASSERT_TRUE(h.pump_until([&] { return !h.app().export_job(); }));
  EXPECT_EQ(h.app().notice(), notice_success_with("Export saved", out.string() + " (2.0 KB)"));
}

// The exports take ids 1 and 2 in generation 2, and the probe then gets generation 3 and id 3. An
// answer has to match its own pending ticket, so neither export may clear the probe.
TEST(WorkerAnswers, SupersededExportAnswerNeverEndsTheRunningProbe) {
  AppHarness h;
  h.run_actions({action::LoadSample{}});
  h.jobs().hold = true;
  // Export 1 runs and holds the worker; export 2 replaces its ticket; then a probe waits behind.
  h.app().start_export(ExportKind::JsonReport, h.config_dir() / "a.json");
  ASSERT_TRUE(h.jobs().wait_started(1));
  h.app().start_export(ExportKind::Markdown, h.config_dir() / "b.md");
  h.run_probe(probe_of("rtsp://cam/live"));
  // Copied now, because the pending ticket is gone once the probe has answered.
  const JobTicket probe = *h.app().probe_job();
  h.jobs().release();
  // The first export's answer (generation of its time, ticket no longer pending) is dropped.
  ASSERT_TRUE(h.pump_until([&] { return !h.app().probe_job() && !h.app().export_job(); }));
  EXPECT_EQ(probe, (JobTicket{3, 3}));
  EXPECT_EQ(h.app().session().source_label(), domain::samples::field_sample().source_label());
}

// Both exports belong to generation 2, so the generation alone cannot tell them apart; only the
// job id shows that the first answer is out of date.
TEST(WorkerAnswers, AnswerOfASupersededExportIsDropped) {
  AppHarness h;
  h.run_actions({action::LoadSample{}});
  h.jobs().hold = true;
  h.app().start_export(ExportKind::JsonReport, h.config_dir() / "a.json");
  ASSERT_TRUE(h.jobs().wait_started(1));
  h.app().start_export(ExportKind::Markdown, h.config_dir() / "b.md");
  const JobTicket second = *h.app().export_job();
  // Clears the earlier notice, so that one seen after the first answer could only come from that
  // answer.
  h.run_actions({action::DismissNotice{}});
  // The first export answers while the second is pending: same generation, old ticket.
  h.jobs().let_one_pass();
  // Hold stays set and the single permit is used up by the first export, so the second starts and
  // then waits. Its start shows that the first job has left the worker.
  ASSERT_TRUE(h.jobs().wait_started(2));
  h.frame();
  EXPECT_FALSE(h.app().notice());
  EXPECT_EQ(h.app().export_job(), second);
  h.jobs().release();
  ASSERT_TRUE(h.pump_until([&] { return !h.app().export_job(); }));
  EXPECT_EQ(h.app().notice(), notice_success_with("Export saved", (h.config_dir() / "b.md").string() + " (2.0 KB)"));
}

TEST(WorkerAnswers, DiscoveryAnswersReplaceTheListAndPostTheirNotice) {
  AppHarness h;
  h.jobs().discovered = {services::cameras::DiscoveredCamera{}};
  // The second scan is ignored while the first is pending: the next job id is 2, not 3, and the
  // service runs once.
  h.run_actions({action::ScanLan{}, action::ScanLan{}});
  EXPECT_EQ(*h.app().discovery_job(), (JobTicket{1, 1}));
  EXPECT_EQ(h.app().next_job_id(), 2u);
  ASSERT_TRUE(h.pump_until([&] { return !h.app().discovery_job(); }));
  EXPECT_EQ(h.app().notice(),
            notice_success_with("ONVIF cameras discovered",
                                "Found 1 camera(s) on the local network \u2014 click Add to watch live."));
  EXPECT_EQ(h.app().cameras().discovered().size(), 1u);
  EXPECT_FALSE(h.app().cameras().scan_in_progress());
  {
    // Taken because the worker thread uses the script too. Emptying the list makes the next scan
    // find nothing.
    std::lock_guard lock(h.jobs().mutex);
    EXPECT_EQ(h.jobs().discoveries, 1);
    h.jobs().discovered.clear();
  }
  h.run_actions({action::ScanLan{}});
  ASSERT_TRUE(h.pump_until([&] { return !h.app().discovery_job(); }));
  // An empty result replaces the earlier list as well; the camera found before does not stay.
  EXPECT_TRUE(h.app().cameras().discovered().empty());
  EXPECT_EQ(h.app().notice()->title, "LAN scan complete");
  EXPECT_EQ(h.app().notice()->kind, NoticeKind::Info);
}

TEST(WorkerAnswers, FullQueueRefusesWithTheBusyNotices) {
  AppHarness h;
  h.run_actions({action::LoadSample{}});
  h.jobs().hold = true;
  // The held scan occupies the worker, so the jobs started after it have to wait in the queue.
  h.run_actions({action::ScanLan{}});
  ASSERT_TRUE(h.jobs().wait_started(1));
  // These four exports fill the queue, each replacing the ticket of the one before. The next one
  // finds no room.
  for (int i = 0; i < 4; ++i) h.app().start_export(ExportKind::JsonReport, h.config_dir() / "x.json");
  EXPECT_TRUE(h.app().export_job());
  h.app().start_export(ExportKind::JsonReport, h.config_dir() / "y.json");
  // The refused export leaves no pending ticket, not even that of the earlier export still waiting
  // in the queue.
  EXPECT_FALSE(h.app().export_job());
  EXPECT_EQ(h.app().notice(), notice_error_with("Could not start export", "Busy"));

  h.run_probe(probe_of("rtsp://cam/live"));
  EXPECT_FALSE(h.app().probe_job());
  EXPECT_FALSE(h.app().progress());
  EXPECT_EQ(h.app().notice(), notice_warning("Worker busy", "Stop the current probe before starting another."));

  // Opening a capture uses the same pending slot as a probe, so a refusal must leave that slot
  // empty too.
  h.run_actions({action::OpenPath{"x.pcap"}});
  EXPECT_FALSE(h.app().probe_job());
  EXPECT_EQ(h.app().notice(), notice_error_with("Could not open file", "Busy"));
  EXPECT_EQ(h.app().tab(), WorkspaceTab::Overview);
  // The probe's recent entry stays although the probe was refused.
  EXPECT_EQ(h.app().settings().recent_sources.at(1).target, "rtsp://cam/live");
}

}  // namespace
}  // namespace korvane::model::testing
