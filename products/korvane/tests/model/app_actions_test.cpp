// The dispatcher's effects, action by action.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "app_harness.hpp"
#include "i18n/active_language.hpp"

namespace korvane::model::testing {
namespace {

// Runs action lists through a real App and checks what each leaves in the state, the notices, the
// settings file, the clipboard output and the file dialog requests. Most checks directly follow
// run_actions, since the dispatcher's effects are visible once that one frame returns. Tests that
// start a probe set the job script's hold first, so the job is still in flight while the state is
// inspected. Each harness has its own preferences folder, so camera ids start again at cam-1. The
// constant below is a password marker that the tests search for in stored data.
constexpr std::string_view kCanary = "Canary-Pa55word!";

// Reads in binary so that two reads can be compared byte for byte. A file that cannot be opened
// gives an empty string, not an error, so a check that some text is absent proves something only
// if the file is known to have content.
std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Leaves credentials, vendor and transport at their defaults; tests set the ones they need on the
// returned request.
model::AddCameraRequest camera_request(std::string url, std::string name = {}) {
  model::AddCameraRequest request;
  request.url = std::move(url);
  request.name = std::move(name);
  return request;
}

// The URL carries everything that must be split off before saving: outer spaces, a user name, a
// password and a token in the query. The user name moves to its own field, the password goes to
// the camera manager only, and the saved entry keeps the cleaned URL.
TEST(Actions, AddCameraKeepsThePasswordInMemoryOnly) {
  AppHarness h;
  model::AddCameraRequest request = camera_request(" rtsp://admin:" + std::string(kCanary) + "@10.1.1.7/stream?token=abc ");
  request.vendor = "Axis";
  request.transport = domain::TransportPreference::Tcp;
  h.run_actions({model::action::AddCamera{request}});
  const auto& saved = h.app().settings().saved_cameras;
  // Fatal on purpose: the checks below index saved[0], which would be out of range on an empty
  // list.
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_EQ(saved[0].id, "cam-1");
  EXPECT_EQ(saved[0].name, "Axis (10.1.1.7)");
  EXPECT_EQ(saved[0].username, "admin");
  EXPECT_EQ(saved[0].transport, domain::TransportPreference::Tcp);
  EXPECT_EQ(saved[0].sanitized_url.find(kCanary), std::string::npos);
  EXPECT_EQ(h.app().workspace().selected_camera, "cam-1");
  EXPECT_EQ(h.app().workspace().url, saved[0].sanitized_url);
  EXPECT_EQ(h.app().workspace().username, "admin");
  EXPECT_EQ(h.app().tab(), model::WorkspaceTab::LiveWall);
  EXPECT_EQ(h.app().cameras().password_of("cam-1"), kCanary);
  ASSERT_EQ(h.app().settings().recent_sources.size(), 1u);
  EXPECT_EQ(h.app().settings().recent_sources[0].label, "Axis (10.1.1.7)");
  EXPECT_EQ(h.app().settings().recent_sources[0].target, saved[0].sanitized_url);
  const std::string stored = read_file(h.settings_path());
  // Finding the host first proves that the settings were written within that frame; without it the
  // two absence checks below would also pass on an empty or missing file.
  EXPECT_NE(stored.find("10.1.1.7"), std::string::npos);
  EXPECT_EQ(stored.find(kCanary), std::string::npos);
  EXPECT_EQ(stored.find("abc"), std::string::npos);
}

// The URL identifies the camera. Adding it again changes the stored entry in place, and fields
// left empty in the second request do not erase the stored ones.
TEST(Actions, AddCameraWithTheSameUrlUpdatesInsteadOfAdding) {
  AppHarness h;
  model::AddCameraRequest first = camera_request("rtsp://cam.local/live", "Door");
  first.username = "viewer";
  h.run_actions({model::action::AddCamera{first}});
  // A URL of spaces only is dropped silently: no entry is added and no notice appears.
  h.run_actions({model::action::AddCamera{camera_request("   ")}});
  EXPECT_EQ(h.app().settings().saved_cameras.size(), 1u);
  EXPECT_FALSE(h.app().notice());
  // Name and username are empty here, so "Door" and "viewer" must survive, while the transport
  // given in this request replaces the old one.
  model::AddCameraRequest again = camera_request("rtsp://cam.local/live");
  again.transport = domain::TransportPreference::Udp;
  h.run_actions({model::action::AddCamera{again}});
  const auto& saved = h.app().settings().saved_cameras;
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_EQ(saved[0].name, "Door");
  EXPECT_EQ(saved[0].username, "viewer");
  EXPECT_EQ(saved[0].transport, domain::TransportPreference::Udp);
}

TEST(Actions, AddCameraRefusesAUrlTheLiveViewCannotOpen) {
  for (const std::string url : {"http://127.0.0.1:18202/", "file:///etc/passwd", "192.168.1.64"}) {
    // A new harness for each URL, so that a notice or a settings file from the previous round
    // cannot satisfy the checks.
    AppHarness h;
    const std::string stored_before = read_file(h.settings_path());
    h.run_actions({model::action::AddCamera{camera_request(url)}});
    EXPECT_TRUE(h.app().settings().saved_cameras.empty()) << url;
    // cam-1 is the id the first added camera would get, so this shows that no monitoring was
    // started for the refused URL.
    EXPECT_FALSE(h.app().cameras().monitor().is_active("cam-1")) << url;
    EXPECT_EQ(h.app().notice(),
              notice_warning_with("Camera not added", "Only rtsp:// and rtsps:// camera URLs can be added."))
        << url;
    EXPECT_EQ(read_file(h.settings_path()), stored_before) << url;
  }
}

// Ids follow the order of adding, and each added camera becomes the selected one, hence cam-3 at
// first. Removing it selects cam-1, the head of the list, not the neighbour cam-2.
TEST(Actions, RemovingTheSelectedCameraSelectsTheFirstRemaining) {
  AppHarness h;
  h.run_actions({model::action::AddCamera{camera_request("rtsp://a/1")}, model::action::AddCamera{camera_request("rtsp://b/1")},
                 model::action::AddCamera{camera_request("rtsp://c/1")}});
  EXPECT_EQ(h.app().workspace().selected_camera, "cam-3");
  h.run_actions({model::action::RemoveCamera{"cam-3"}});
  EXPECT_EQ(h.app().workspace().selected_camera, "cam-1");
  // Both removals run in one frame, one after the other; with no camera left the selection becomes
  // empty instead of keeping an id that no longer exists.
  h.run_actions({model::action::RemoveCamera{"cam-1"}, action::RemoveCamera{"cam-2"}});
  EXPECT_FALSE(h.app().workspace().selected_camera);
  EXPECT_TRUE(h.app().settings().saved_cameras.empty());
}

// Diagnosing a known camera switches to the Overview tab, so an unchanged LiveWall tab shows that
// an unknown id has no effect at all, not even on navigation.
TEST(Actions, UnknownCameraIdsDoNothing) {
  AppHarness h;
  h.run_actions({action::WatchCamera{"cam-9"}, action::DiagnoseCamera{"cam-9"}});
  EXPECT_FALSE(h.app().notice());
  EXPECT_FALSE(h.app().probe_job());
  EXPECT_EQ(h.app().tab(), WorkspaceTab::LiveWall);
}

TEST(Actions, DiagnoseCameraProbesWithTheRememberedPassword) {
  AppHarness h;
  // Keeps the probe inside the scripted service, so that it cannot finish and change the state
  // during the checks.
  h.jobs().hold = true;
  AddCameraRequest request = camera_request("rtsp://10.2.2.2/main");
  request.username = "op";
  request.password = std::string(kCanary);
  request.transport = TransportPreference::Udp;
  h.run_actions({action::AddCamera{request}});
  h.run_actions({action::DiagnoseCamera{"cam-1"}});
  EXPECT_EQ(h.app().tab(), WorkspaceTab::Overview);
  // The service records the request before it counts the job as started, so after this wait probes
  // has its first entry.
  ASSERT_TRUE(h.jobs().wait_started(1));
  {
    // The worker thread writes these fields under the same mutex.
    std::lock_guard lock(h.jobs().mutex);
    const ProbeRequest& probe = h.jobs().probes.at(0);
    EXPECT_EQ(probe.url, "rtsp://10.2.2.2/main");
    EXPECT_EQ(probe.username, "op");
    EXPECT_EQ(probe.password, kCanary);
    EXPECT_EQ(probe.transport, TransportPreference::Udp);
  }
  EXPECT_EQ(read_file(h.settings_path()).find(kCanary), std::string::npos);
}

// No camera was added here, so the suggested file name is made from the id in the action alone.
TEST(Actions, ToggleRecordingAsksWhereToWriteWithASafeName) {
  AppHarness h;
  h.run_actions({action::ToggleRecording{"cam-2"}});
  ASSERT_EQ(h.dialogs().requests.size(), 1u);
  EXPECT_EQ(h.dialogs().requests[0].kind, system::dialog::FileDialogKind::SaveFile);
  EXPECT_EQ(h.dialogs().requests[0].default_file_name, "cam-2-recording.mp4");
}

TEST(Actions, BaselinePinSwapAndClear) {
  AppHarness h;
  // Nothing is loaded yet, so pinning only informs and leaves the baseline empty.
  h.run_actions({action::PinBaselineA{}});
  EXPECT_EQ(h.app().notice(), notice_info("No diagnostic session loaded",
                                          "Run a live probe, open a PCAP, or load the example trace first."));
  EXPECT_FALSE(h.app().baseline());

  h.run_actions({action::LoadSample{}});
  // The labels are kept as copies, because the swaps below exchange the sessions they come from.
  const std::string field = h.app().session().source_label();
  const std::string baseline = h.app().baseline()->source_label();
  EXPECT_TRUE(h.app().comparison());
  // Loading the sample fills both sides and so gives a comparison, but a baseline that came this
  // way does not count as pinned.
  EXPECT_FALSE(h.app().baseline_pinned());
  h.run_actions({action::SwapAB{}});
  EXPECT_EQ(h.app().session().source_label(), baseline);
  EXPECT_EQ(h.app().baseline()->source_label(), field);
  // A second swap must restore both sides exactly, which shows that swapping loses nothing.
  h.run_actions({action::SwapAB{}});
  EXPECT_EQ(h.app().session().source_label(), field);
  EXPECT_EQ(h.app().baseline()->source_label(), baseline);

  h.run_actions({action::PinBaselineA{}});
  EXPECT_TRUE(h.app().baseline_pinned());
  EXPECT_EQ(h.app().notice(), notice_success_with("Pinned Baseline A", field));
  // Clearing removes the comparison and the pinned mark together with the baseline, so no state is
  // left that refers to a missing side.
  h.run_actions({action::ClearBaseline{}});
  EXPECT_FALSE(h.app().baseline());
  EXPECT_FALSE(h.app().comparison());
  EXPECT_FALSE(h.app().baseline_pinned());
}

TEST(Actions, LoadSampleWhileProbingDropsTheProbe) {
  AppHarness h;
  h.jobs().hold = true;
  h.run_probe(probe_of("rtsp://cam/live"));
  ASSERT_TRUE(h.jobs().wait_started(1));
  h.run_actions({action::LoadSample{}});
  // The pending job is forgotten at once, although the scripted job may still be waiting on the
  // worker thread.
  EXPECT_FALSE(h.app().probe_job());
  EXPECT_FALSE(h.app().progress());
  // The generation starts at 1; starting the probe makes it 2 and loading the sample makes it 3,
  // so the probe's answer belongs to an older generation.
  EXPECT_EQ(h.app().generation(), 3u);
  EXPECT_EQ(h.app().notice()->title, "Example trace loaded");
  EXPECT_EQ(h.app().notice()->text, "1080p H.264 diagnostic trace (UDP firewall block & GOP loss cascade).");
  const std::string field = h.app().session().source_label();
  // The cancelled probe's answer comes and is dropped.
  h.jobs().release();
  ASSERT_TRUE(h.pump_until([&] {
    std::lock_guard lock(h.jobs().mutex);
    return h.jobs().started >= 1;
  }));
  h.frame();
  EXPECT_EQ(h.app().session().source_label(), field);
  EXPECT_EQ(h.app().notice()->title, "Example trace loaded");
}

TEST(Actions, CopySummaryAndCopyTextUseTheClipboard) {
  AppHarness h;
  // Without a session there is nothing to summarise: an Info notice appears and no text is handed
  // to the clipboard.
  EXPECT_FALSE(h.run_actions({action::CopySummary{}}).copied_text);
  EXPECT_EQ(h.app().notice()->kind, NoticeKind::Info);
  h.run_actions({action::LoadSample{}});
  const orvex::FrameOutput out = h.run_actions({action::CopySummary{}});
  ASSERT_TRUE(out.copied_text);
  EXPECT_FALSE(out.copied_text->empty());
  EXPECT_EQ(h.app().notice(), notice_success("Diagnostic summary copied", "Redacted Markdown report copied to clipboard."));
  // The label goes to the notice and the second value to the clipboard, unchanged.
  EXPECT_EQ(h.run_actions({action::CopyText{"FFmpeg recipe", "ffmpeg -i x"}}).copied_text, "ffmpeg -i x");
  EXPECT_EQ(h.app().notice(), notice_success("Copied to clipboard", "FFmpeg recipe"));
}

TEST(Actions, ExportWithoutSessionOnlyInforms) {
  AppHarness h;
  h.run_actions({action::Export{ExportKind::Html}});
  // The missing session is noticed before a path is asked for, so no dialog opens.
  EXPECT_TRUE(h.dialogs().requests.empty());
  EXPECT_EQ(h.app().notice(), notice_info("No diagnostic session loaded",
                                          "Run a live probe, open a PCAP, or load the example trace before exporting."));
}

// Checks the naming function directly, without an App. The Annex B cases run with both codecs,
// because that extension follows the codec: "HEVC" gives .h265 and the unchanged sample gives
// .h264.
TEST(Actions, ExportNamesFollowKindAndCodec) {
  domain::StreamSession h264 = domain::samples::field_sample();
  domain::StreamSession h265 = h264;
  h265.video_spec.codec = "HEVC";
  struct Case {
    ExportKind kind;
    const domain::StreamSession* session;
    std::string name;
  };
  const Case cases[] = {
      {ExportKind::JsonReport, &h264, "rtsp-diagnosis.json"}, {ExportKind::Markdown, &h264, "rtsp-diagnosis.md"},
      {ExportKind::Html, &h264, "rtsp-diagnosis.html"},       {ExportKind::Pdf, &h264, "rtsp-diagnosis.pdf"},
      {ExportKind::SessionArchive, &h264, "rtsp-diagnosis.kvsession"},
      {ExportKind::AnnexB, &h264, "rtsp-diagnosis.h264"},     {ExportKind::AnnexB, &h265, "rtsp-diagnosis.h265"},
  };
  for (const Case& c : cases) EXPECT_EQ(export_file_name(c.kind, *c.session), c.name);
}

// Surrounding spaces and upper case are ignored when the language is chosen, so "  FR " shows
// French, but the setting keeps the text exactly as it was given.
TEST(Actions, LanguageIsShownAtOnceAndStoredAsGiven) {
  AppHarness h;
  h.run_actions({action::SetLanguage{"  FR "}});
  EXPECT_EQ(orvex::i18n::current_language(h.ctx()), orvex::i18n::Language::French);
  EXPECT_EQ(h.app().settings().language_code, "  FR ");
  // The searched text includes the space after the colon, so this also depends on how the settings
  // file is formatted.
  EXPECT_NE(read_file(h.settings_path()).find("\"language_code\": \"  FR \""), std::string::npos);
}

TEST(Actions, ApplyPreferencesStoresSanitisedValuesEverywhere) {
  AppHarness h;
  // Both numbers are below their lower limits: 500 ms is raised to 1000 and 0 seconds to 1. The
  // raised values must reach the settings and the workspace alike, including the preference fields
  // being edited.
  h.run_actions({action::ApplyPreferences{500, 0, TransportPreference::Tcp, UserAgentPreset::Go2rtcFrigate}});
  EXPECT_EQ(h.app().settings().connect_timeout_ms, 1000u);
  EXPECT_EQ(h.app().settings().probe_duration_secs, 1u);
  EXPECT_EQ(h.app().workspace().connect_timeout_ms, 1000u);
  EXPECT_EQ(h.app().workspace().pref_connect_timeout_ms, 1000u);
  EXPECT_EQ(h.app().workspace().probe_duration_secs, 1u);
  EXPECT_EQ(h.app().workspace().pref_transport, TransportPreference::Tcp);
  EXPECT_EQ(h.app().workspace().user_agent, UserAgentPreset::Go2rtcFrigate);
  EXPECT_EQ(h.app().notice(), notice_success("Preferences saved", "Applied to future probes."));
}

TEST(Actions, ThemeWallLayoutAndDismiss) {
  AppHarness h;
  h.run_actions({action::SetTheme{AppTheme::System}, action::SetWallLayout{WallLayout::Grid3x3},
                 action::SelectTab{WorkspaceTab::WireLab}});
  EXPECT_EQ(h.app().settings().theme, AppTheme::System);
  EXPECT_EQ(h.app().settings().wall_layout, WallLayout::Grid3x3);
  EXPECT_EQ(h.app().tab(), WorkspaceTab::WireLab);
  // Pinning without a session is just a simple way to get a notice that can then be dismissed.
  h.run_actions({action::PinBaselineA{}});
  ASSERT_TRUE(h.app().notice());
  h.run_actions({action::DismissNotice{}});
  EXPECT_FALSE(h.app().notice());
}

}  // namespace
}  // namespace korvane::model::testing
