// What the frame's menus, progress view and dialogs contain and push, per state.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "services/i18n/app_catalog.hpp"
#include "i18n/component_catalog.hpp"
#include "ui/shell/dialog_host.hpp"
#include "ui/shell/menu_rows.hpp"
#include "ui/shell/preferences_dialog.hpp"
#include "ui/shell/probe_progress.hpp"
#include "ui/shell/startup_dialog.hpp"
#include "ui/shell/window_frame.hpp"
#include "frame_fixture.hpp"

namespace korvane::ui::shell {
namespace {

using orvex::i18n::Language;

std::vector<std::string_view> keys_of(const std::vector<MenuRow>& rows) {
  std::vector<std::string_view> keys;
  for (const MenuRow& row : rows) keys.push_back(row.key);
  return keys;
}

std::vector<bool> enabled_of(const std::vector<MenuRow>& rows) {
  std::vector<bool> enabled;
  for (const MenuRow& row : rows) enabled.push_back(row.enabled);
  return enabled;
}

TEST(MenuRows, FileMenu) {
  const auto rows = file_menu_rows();
  EXPECT_EQ(keys_of(rows), (std::vector<std::string_view>{"menu.quick_connect", "menu.open_capture", "menu.load_sample",
                                                           "menu.settings", "action.quit"}));
  EXPECT_EQ(rows[1].shortcut, command_shortcut(orvex::Key::O));
  EXPECT_EQ(orvex::menu::shortcut_text(*rows[1].shortcut), "Ctrl+O");
  EXPECT_TRUE(rows[3].separated);
  EXPECT_TRUE(rows[4].separated);
  EXPECT_TRUE(rows[4].library_text);
  const auto library = orvex::i18n::component_catalog(Language::German);
  EXPECT_EQ(menu_row_label(rows[4], services::i18n::app_catalog(Language::German), library, "h264"), library.lookup("action.quit"));
  EXPECT_EQ(menu_row_label(rows[4], services::i18n::app_catalog(Language::English), orvex::i18n::component_catalog(Language::English),
                           "h264"),
            "Quit");
}

TEST(MenuRows, StreamMenuByState) {
  MenuInputs idle;
  EXPECT_EQ(keys_of(stream_menu_rows(idle)),
            (std::vector<std::string_view>{"wall.scan_lan", "menu.run_probe", "menu.stop_probe", "menu.compare_ab",
                                           "menu.pin_baseline", "menu.clear_baseline"}));
  // Empty URL, nothing running: both probe rows disabled.
  EXPECT_EQ(enabled_of(stream_menu_rows(idle)), (std::vector<bool>{true, false, false, true, false, false}));
  MenuInputs ready = idle;
  ready.url_present = true;
  ready.session_loaded = true;
  ready.baseline_pinned = true;
  EXPECT_EQ(enabled_of(stream_menu_rows(ready)), (std::vector<bool>{true, true, false, true, true, true}));
  MenuInputs running = ready;
  running.probe_pending = true;
  running.discovery_running = true;
  EXPECT_EQ(enabled_of(stream_menu_rows(running)), (std::vector<bool>{false, false, true, true, true, true}));
  EXPECT_EQ(orvex::menu::shortcut_text(*stream_menu_rows(idle)[1].shortcut), "Ctrl+Enter");
}

TEST(MenuRows, ViewMenuChecksTheCurrentTab) {
  MenuInputs inputs;
  inputs.tab = WorkspaceTab::GopXray;
  const auto rows = view_menu_rows(inputs, default_pages().pages);
  ASSERT_EQ(rows.size(), 4u);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i].checked, i == 2);
    EXPECT_TRUE(rows[i].enabled);
    EXPECT_FALSE(rows[i].shortcut.has_value());
    EXPECT_EQ(rows[i].tab, WorkspaceTab(i));
  }
}

TEST(MenuRows, ExportMenuOrderKindsAndCodecName) {
  MenuInputs inputs;
  const auto rows = export_menu_rows(inputs);
  EXPECT_EQ(keys_of(rows), (std::vector<std::string_view>{"menu.copy_ai", "menu.copy_recipes", "exp.tile_json_title",
                                                           "exp.tile_pdf_title", "exp.tile_html_title", "exp.tile_md_title",
                                                           "exp.tile_kvsession_title", "exp.tile_annexb_title"}));
  EXPECT_FALSE(rows[1].enabled);  // no recipes
  const std::vector<model::ExportKind> kinds = {model::ExportKind::JsonReport, model::ExportKind::Pdf, model::ExportKind::Html,
                                         model::ExportKind::Markdown, model::ExportKind::SessionArchive, model::ExportKind::AnnexB};
  for (std::size_t i = 0; i < kinds.size(); ++i) {
    EXPECT_EQ(rows[i + 2].export_kind, kinds[i]);
    EXPECT_TRUE(rows[i + 2].enabled);
  }
  EXPECT_EQ(orvex::menu::shortcut_text(*rows[0].shortcut), "Ctrl+Shift+C");
  const auto english = services::i18n::app_catalog(Language::English);
  const auto library = orvex::i18n::component_catalog(Language::English);
  EXPECT_EQ(menu_row_label(rows[7], english, library, "h265"), "Raw Annex-B (.h265)");
  EXPECT_EQ(menu_row_label(rows[7], english, library, "h264"), "Raw Annex-B (.h264)");
  inputs.recipes_present = true;
  EXPECT_TRUE(export_menu_rows(inputs)[1].enabled);
}

TEST(MenuRows, RecipesTextHasOneBlankLineBetweenRecipes) {
  const std::vector<backend::exports::VerificationRecipe> recipes = {
      {"FFmpeg", "Pull over TCP", "ffmpeg -rtsp_transport tcp -i URL -f null -", ""},
      {"GStreamer", "Decode", "gst-launch-1.0 rtspsrc location=URL ! fakesink", ""},
  };
  EXPECT_EQ(recipes_copy_text(recipes),
            "# FFmpeg \u2014 Pull over TCP\nffmpeg -rtsp_transport tcp -i URL -f null -\n\n"
            "# GStreamer \u2014 Decode\ngst-launch-1.0 rtspsrc location=URL ! fakesink");
  EXPECT_EQ(recipes_copy_text({}), "");
}

TEST(MenuRows, RowsEditTheWorkingCopyOrPushOneAction) {
  testing::ViewParts parts;
  const WorkspaceView view = parts.view();
  WorkspaceState working;
  working.show_startup = true;
  std::vector<UiAction> actions;
  activate_row(stream_menu_rows({})[3], view, working, actions, "A/B");
  EXPECT_FALSE(working.show_startup);
  EXPECT_EQ(working.open_dialog, model::OpenDialog::Compare);
  EXPECT_TRUE(actions.empty());
  activate_row(file_menu_rows()[0], view, working, actions, "");
  EXPECT_TRUE(working.show_startup);
  activate_row(help_menu_rows()[0], view, working, actions, "");
  EXPECT_EQ(working.open_dialog, model::OpenDialog::About);
  activate_row(file_menu_rows()[3], view, working, actions, "");
  EXPECT_EQ(working.open_dialog, model::OpenDialog::Preferences);
  activate_row(export_menu_rows({})[3], view, working, actions, "");
  ASSERT_EQ(actions.size(), 1u);
  EXPECT_EQ(std::get<action::Export>(actions[0]).kind, model::ExportKind::Pdf);
}

TEST(ProbeProgress, ShownValues) {
  using backend::shell::ProbeProgress;
  const auto none = shown_progress(std::nullopt, "Connecting stream…");
  EXPECT_FLOAT_EQ(none.fraction, 0.15f);
  EXPECT_EQ(none.message, "Connecting stream…");
  EXPECT_EQ(none.count, 0u);
  EXPECT_FLOAT_EQ(shown_progress(ProbeProgress{"Connecting", 0, 0.0f, 0}, "x").fraction, 0.02f);
  EXPECT_FLOAT_EQ(shown_progress(ProbeProgress{"Capturing", 0, 1.0f, 0}, "x").fraction, 0.99f);
  EXPECT_FLOAT_EQ(shown_progress(ProbeProgress{"Capturing", 0, 0.05f, 0}, "x").fraction, 0.05f);
  EXPECT_TRUE(std::isnan(shown_progress(ProbeProgress{"", 0, std::nanf(""), 0}, "x").fraction));
  const auto blank = shown_progress(ProbeProgress{"", 57, 0.5f, 2}, "Connecting stream…");
  EXPECT_EQ(blank.message, "Connecting stream…");
  EXPECT_EQ(blank.count, 57u);
  EXPECT_EQ(progress_heading("Run Live Probe", 0), "Run Live Probe");
  EXPECT_EQ(progress_heading("Run Live Probe", 57), "Run Live Probe \u00b7 57 RTP");
  EXPECT_EQ(progress_heading("Run Live Probe", 1234), "Run Live Probe \u00b7 1234 RTP");
}

TEST(StartupDialog, RecentListShowsTheNewestFour) {
  std::vector<services::settings::RecentSource> recent(6);
  for (std::size_t i = 0; i < recent.size(); ++i) recent[i].label = "entry " + std::to_string(i);
  const auto listed = startup::listed_recent(recent);
  ASSERT_EQ(listed.size(), 4u);
  EXPECT_EQ(listed.front().label, "entry 0");
  EXPECT_EQ(listed.back().label, "entry 3");
  EXPECT_TRUE(startup::listed_recent({}).empty());
  EXPECT_EQ(startup::recent_icon(services::settings::RecentSourceKind::LiveUrl), 169);
  EXPECT_EQ(startup::recent_icon(services::settings::RecentSourceKind::PcapFile), 170);
  EXPECT_EQ(startup::recent_icon(services::settings::RecentSourceKind::SessionFile), 59);
}

TEST(StartupDialog, FooterActionsInTheirOrder) {
  WorkspaceState working;
  working.url = "rtsp://10.0.0.2/live";
  EXPECT_TRUE(std::holds_alternative<action::LoadSample>(*startup::footer_action({true, true, true}, working)));
  EXPECT_TRUE(std::holds_alternative<action::AddCamera>(*startup::footer_action({false, true, true}, working)));
  EXPECT_TRUE(std::holds_alternative<action::StartProbe>(*startup::footer_action({false, false, true}, working)));
  EXPECT_FALSE(startup::footer_action({}, working).has_value());
  working.url = "   ";
  EXPECT_FALSE(startup::footer_action({false, true, true}, working).has_value());
}

TEST(PreferencesDialog, SlidersKeepToTheirSteps) {
  using preferences::kCaptureSeconds;
  using preferences::kTimeoutMs;
  EXPECT_DOUBLE_EQ(kTimeoutMs.snap(1240), 1000);
  EXPECT_DOUBLE_EQ(kTimeoutMs.snap(1260), 1500);
  EXPECT_DOUBLE_EQ(kTimeoutMs.snap(20000), 15000);
  EXPECT_DOUBLE_EQ(kTimeoutMs.snap(10), 1000);
  EXPECT_DOUBLE_EQ(kTimeoutMs.snap(std::nan("")), 1000);
  for (double f = 0.0; f <= 1.0; f += 0.01) {
    const double v = kTimeoutMs.at_fraction(f);
    EXPECT_EQ(std::fmod(v, 500.0), 0.0) << v;
    EXPECT_GE(v, 1000);
    EXPECT_LE(v, 15000);
    const double s = kCaptureSeconds.at_fraction(f);
    EXPECT_EQ(s, std::round(s));
    EXPECT_GE(s, 1);
    EXPECT_LE(s, 30);
  }
  EXPECT_DOUBLE_EQ(kCaptureSeconds.at_fraction(1.0), 30);
  EXPECT_DOUBLE_EQ(kCaptureSeconds.at_fraction(0.0), 1);
}

TEST(PreferencesDialog, LanguageSelectionAndCodes) {
  EXPECT_EQ(preferences::selected_language("  ZH-Hant "), 2u);
  EXPECT_EQ(preferences::kLanguages[2].name, "繁體中文");
  EXPECT_EQ(preferences::kLanguages[2].code, "zh-TW");
  EXPECT_EQ(preferences::selected_language("klingon"), 0u);
  EXPECT_EQ(preferences::selected_language("de"), 5u);
  EXPECT_EQ(preferences::selected_language("ru"), 9u);
  WorkspaceState working;
  working.pref_connect_timeout_ms = 4500;
  working.pref_probe_duration_secs = 12;
  working.pref_transport = domain::TransportPreference::Tcp;
  working.pref_user_agent = model::UserAgentPreset::LibVlc;
  const action::ApplyPreferences pushed = preferences::apply_action(working);
  EXPECT_EQ(pushed.connect_timeout_ms, 4500u);
  EXPECT_EQ(pushed.probe_duration_secs, 12u);
  EXPECT_EQ(pushed.transport, domain::TransportPreference::Tcp);
  EXPECT_EQ(pushed.user_agent, model::UserAgentPreset::LibVlc);
}

TEST(AboutDialog, SubtitleNamesVersionAndMaker) { EXPECT_EQ(about_subtitle(), "v1.0.8 \u00b7 Tollvik Software"); }

}  // namespace
}  // namespace korvane::ui::shell
