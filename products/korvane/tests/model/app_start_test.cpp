#include <gtest/gtest.h>

#include <sys/stat.h>

#include "app_harness.hpp"
#include "i18n/active_language.hpp"

namespace korvane::model::testing {
namespace {

TEST(AppStart, WithoutLaunchTargetShowsStartupAndSubmitsNothing) {
  AppHarness h;
  EXPECT_TRUE(h.app().workspace().show_startup);
  EXPECT_EQ(h.app().tab(), model::WorkspaceTab::LiveWall);
  EXPECT_EQ(h.app().generation(), 1u);
  EXPECT_EQ(h.app().next_job_id(), 1u);
  EXPECT_FALSE(h.app().notice());
  EXPECT_EQ(h.app().workspace().connect_timeout_ms, 4000u);
  EXPECT_EQ(h.app().workspace().pref_probe_duration_secs, 4u);
  EXPECT_EQ(h.app().workspace().gop_window_span, 64u);
  h.frame();
  EXPECT_TRUE(h.app().workspace().show_startup);
  EXPECT_FALSE(h.app().probe_job());
  EXPECT_EQ(h.scripted().headline, "Live Camera Monitor");
  // Nothing is written at start.
  EXPECT_FALSE(fs::exists(h.settings_path()));
  EXPECT_FALSE(fs::exists(h.settings_path().parent_path()));
}

TEST(AppStart, UnusableSettingsGiveDefaultsAndTheWarning) {
  struct Case {
    std::string text;
    std::string notice_text;
  };
  const Case cases[] = {
      {"{\"schema_version\": 3}", "unsupported settings schema version 3"},
      {"{\"theme\": \"blue\"}", ""},
      {"\xEF\xBB\xBF{}", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    AppHarness h(std::nullopt, true, c.text);
    ASSERT_TRUE(h.app().notice());
    EXPECT_EQ(h.app().notice()->kind, model::NoticeKind::Warning);
    EXPECT_EQ(h.app().notice()->title, "Settings could not be loaded");
    if (!c.notice_text.empty()) {
      EXPECT_EQ(h.app().notice()->text, c.notice_text);
    }
    EXPECT_EQ(h.app().settings(), services::settings::Settings{});
  }
}

TEST(AppStart, StoredLanguageIsSelectedLenientlyButKeptAsWritten) {
  struct Case {
    std::string code;
    orvex::i18n::Language language;
  };
  const Case cases[] = {
      {"  ZH-HANT ", orvex::i18n::Language::TraditionalChinese},
      {"pt-PT", orvex::i18n::Language::English},
      {"zh-SG", orvex::i18n::Language::English},
      {"jp", orvex::i18n::Language::Japanese},
      {"", orvex::i18n::Language::English},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    AppHarness h(std::nullopt, true, "{\"language_code\": \"" + c.code + "\"}");
    EXPECT_EQ(orvex::i18n::current_language(h.ctx()), c.language);
    EXPECT_FALSE(h.app().notice());
  }
}

TEST(LaunchTarget, RtspTargetsAreProbedEverythingElseOpened) {
  struct Case {
    std::string target;
    bool probed;
    bool archive;
  };
  const Case cases[] = {
      {"rtsp://10.0.0.5/stream", true, false},
      {"RTSP://10.0.0.5/stream", false, false},
      {"rtsp:/", false, false},
      {"rtsp://", true, false},
      {"capture.KVSESSION", false, true},
      {"kvsession", false, false},
      {"--version", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    AppHarness h(c.target);
    EXPECT_FALSE(h.app().workspace().show_startup);
    h.jobs().hold = true;
    h.frame();
    EXPECT_FALSE(h.app().launch_target());
    EXPECT_FALSE(h.app().workspace().show_startup);
    EXPECT_EQ(h.app().tab(), model::WorkspaceTab::Overview);
    // The first probe or open after start takes ticket (2, 1).
    ASSERT_TRUE(h.app().probe_job());
    EXPECT_EQ(*h.app().probe_job(), (model::JobTicket{2, 1}));
    ASSERT_TRUE(h.jobs().wait_started(1));
    std::lock_guard lock(h.jobs().mutex);
    if (c.probed) {
      ASSERT_EQ(h.jobs().probes.size(), 1u);
      const model::ProbeRequest& request = h.jobs().probes[0];
      EXPECT_EQ(request.url, c.target);
      EXPECT_EQ(request.username, "");
      EXPECT_EQ(request.password, "");
      EXPECT_EQ(request.connect_timeout_ms, 4000u);
      EXPECT_EQ(request.probe_duration_secs, 4u);
      EXPECT_EQ(h.app().workspace().url, c.target);
    } else if (c.archive) {
      ASSERT_EQ(h.jobs().archives.size(), 1u);
      EXPECT_EQ(h.jobs().archives[0], fs::path(c.target));
    } else {
      ASSERT_EQ(h.jobs().captures.size(), 1u);
      EXPECT_EQ(h.jobs().captures[0], fs::path(c.target));
    }
  }
}

TEST(LaunchTarget, ProbeUsesThePreferencesConnectionValues) {
  AppHarness h("rtsp://cam/live", true,
               "{\"connect_timeout_ms\": 9000, \"probe_duration_secs\": 12, \"default_transport\": \"udp\", "
               "\"default_user_agent\": \"lib-vlc\"}");
  h.frame();
  ASSERT_TRUE(h.jobs().wait_started(1));
  std::lock_guard lock(h.jobs().mutex);
  const model::ProbeRequest& request = h.jobs().probes.at(0);
  EXPECT_EQ(request.connect_timeout_ms, 9000u);
  EXPECT_EQ(request.probe_duration_secs, 12u);
  EXPECT_EQ(request.transport, domain::TransportPreference::Udp);
  EXPECT_EQ(request.user_agent, model::UserAgentPreset::LibVlc);
}

TEST(Settings, FirstSaveCreatesPrivateFileAndFolders) {
  AppHarness h;
  h.run_actions({model::action::SetTheme{model::AppTheme::Light}});
  ASSERT_TRUE(fs::exists(h.settings_path()));
  struct stat file_info {};
  ASSERT_EQ(stat(h.settings_path().c_str(), &file_info), 0);
  EXPECT_EQ(file_info.st_mode & 0777, 0600u);
  struct stat folder_info {};
  ASSERT_EQ(stat(h.settings_path().parent_path().c_str(), &folder_info), 0);
  EXPECT_EQ(folder_info.st_mode & 0777, 0700u);
}

TEST(Settings, BrokenFileIsKeptAsBackupBeforeTheFirstSave) {
  AppHarness h(std::nullopt, true, "{ broken");
  ASSERT_TRUE(h.app().notice());
  h.run_actions({model::action::SetTheme{model::AppTheme::Light}});
  int backups = 0;
  for (const auto& entry : fs::directory_iterator(h.settings_path().parent_path())) {
    if (entry.path().filename().string().starts_with("settings.json.bak-")) {
      ++backups;
      std::ifstream in(entry.path());
      std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      EXPECT_EQ(text, "{ broken");
    }
  }
  EXPECT_EQ(backups, 1);
}

TEST(Settings, FailedSaveWarnsAndLaterStepsStillRun) {
  AppHarness h;
  // A folder where the file should be: the atomic writer refuses it.
  fs::create_directories(h.settings_path());
  h.run_actions({model::action::ApplyPreferences{500, 45, domain::TransportPreference::Tcp, model::UserAgentPreset::OpenCv}});
  ASSERT_TRUE(h.app().notice());
  EXPECT_EQ(h.app().notice()->kind, model::NoticeKind::Warning);
  EXPECT_EQ(h.app().notice()->title, "Settings could not be saved");
  EXPECT_EQ(h.app().workspace().connect_timeout_ms, 1000u);
  EXPECT_EQ(h.app().workspace().probe_duration_secs, 30u);
}

}  // namespace
}  // namespace korvane::model::testing
