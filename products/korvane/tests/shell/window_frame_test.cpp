// The whole window frame drawn headless, used as a person would: clicks and keys go in, the
// pushed actions, the working copy, the recorded shapes and the accessibility tree come out.
#include <gtest/gtest.h>

#include "window_frame_fixture.hpp"

namespace korvane::ui::shell {
namespace {

using orvex::Key;
using orvex::Rect;
using orvex::Vec2;
using testing::ctrl;
using testing::kWindow;
using testing::WindowFrameTest;

// The strip is switched on before the draw, so three panels stack without gaps: 0 to 44, 44 to 90
// and 90 to 126, which makes them 44, 46 and 36 high. Rectangles and fills are compared exactly.
TEST_F(WindowFrameTest, PanelsTakeTheirHeightsFromTheTop) {
  working.show_auth_strip = true;
  draw();
  const orvex::Theme theme = app_theme(true);
  bool title = false, toolbar = false, strip = false;
  for (const auto& shape : frame.shapes_of<orvex::RectShape>()) {
    if (shape.rect == Rect{{0, 0}, {1380, 44}} && shape.fill == theme.background) title = true;
    if (shape.rect == Rect{{0, 44}, {1380, 90}} && shape.fill == theme.surface) toolbar = true;
    if (shape.rect == Rect{{0, 90}, {1380, 126}} && shape.fill == theme.surface_raised) strip = true;
  }
  EXPECT_TRUE(title);
  EXPECT_TRUE(toolbar);
  EXPECT_TRUE(strip);
  // The centred workspace title, the caption buttons and the credential fields are there.
  EXPECT_NE(node_labelled("Live Camera Monitor"), nullptr);
  EXPECT_NE(node_labelled("Close"), nullptr);
  EXPECT_NE(node_labelled("Minimize"), nullptr);
  EXPECT_NE(node_labelled("Password (memory-only, never persisted)"), nullptr);
  // The panels' bottom lines fill exactly their last row of pixels.
  bool title_rule = false, toolbar_rule = false, strip_rule = false;
  for (const auto& shape : frame.shapes_of<orvex::RectShape>()) {
    // Only border-coloured shapes count here, so a panel's own background cannot pass for its
    // rule.
    if (shape.fill != theme.border) continue;
    // The rule lies inside the panel: the title bar ends at 44, so its last row runs from 43 to
    // 44.
    title_rule |= shape.rect == Rect{{0, 43}, {1380, 44}};
    toolbar_rule |= shape.rect == Rect{{0, 89}, {1380, 90}};
    strip_rule |= shape.rect == Rect{{0, 125}, {1380, 126}};
  }
  EXPECT_TRUE(title_rule);
  EXPECT_TRUE(toolbar_rule);
  EXPECT_TRUE(strip_rule);
  for (const auto& line : frame.shapes_of<orvex::LineShape>()) {
    // The limit of 130 reaches just below the strip's bottom at 126, so full-width lines further
    // down the window are not judged.
    EXPECT_FALSE(line.a.x == 0.0f && line.b.x == 1380.0f && line.a.y < 130.0f) << "a stroked rule at y " << line.a.y;
  }
}

TEST_F(WindowFrameTest, WorkspaceTitleSitsOnTheMenusCentreLine) {
  draw();
  const orvex::AccessNode* title = node_labelled("Live Camera Monitor");
  const orvex::AccessNode* file = node_labelled("File");
  ASSERT_NE(title, nullptr);
  ASSERT_NE(file, nullptr);
  // Half of the title bar's 44 is 22. The heading must hit it exactly, while the title may differ
  // from the heading by half a pixel.
  EXPECT_EQ(file->bounds.center().y, 22.0f);
  EXPECT_NEAR(title->bounds.center().y, file->bounds.center().y, 0.5f);
}

TEST_F(WindowFrameTest, ProbeIsDisabledWithABlankUrlAndStopShowsOnEveryTab) {
  parts.tab = model::WorkspaceTab::Overview;
  // Three spaces are not an empty string, so a plain emptiness check would leave Probe enabled and
  // fail here.
  working.url = "   ";
  draw();
  const orvex::AccessNode* probe = node_labelled("Probe");
  ASSERT_NE(probe, nullptr);
  EXPECT_TRUE(probe->disabled);
  EXPECT_EQ(count<model::action::StartProbe>(click("Probe")), 0);

  working.url = "rtsp://127.0.0.1:8554/cam";
  draw();
  // Each draw replaces `output`, so the node is looked up again; `probe` belongs to the tree of
  // the earlier frame.
  EXPECT_FALSE(node_labelled("Probe")->disabled);
  EXPECT_EQ(count<model::action::StartProbe>(click("Probe")), 1);

  // The URL stays valid, so it is the pending probe alone that swaps Probe and Watch for Stop. The
  // loop leaves WireLab drawn, and the final click lands there.
  parts.probe_pending = true;
  for (model::WorkspaceTab tab : {model::WorkspaceTab::LiveWall, model::WorkspaceTab::Overview, model::WorkspaceTab::GopXray, model::WorkspaceTab::WireLab}) {
    parts.tab = tab;
    draw();
    EXPECT_EQ(node_labelled("Probe"), nullptr);
    EXPECT_EQ(node_labelled("Watch"), nullptr);
    ASSERT_NE(node_labelled("Stop"), nullptr);
  }
  EXPECT_EQ(count<model::action::StopProbe>(click("Stop")), 1);
}

TEST_F(WindowFrameTest, TransportButtonCyclesAndAuthToggleShowsTheStrip) {
  draw();
  // These are the labels expected before each click. Since click() finds its node by exact label,
  // a wrong order fails inside it; the third click, on UDP, wraps round to AutoDual.
  for (const char* label : {"Auto TCP+UDP", "TCP", "UDP"}) {
    click(label);
    // click() searches the last drawn output, so this frame brings in the button's new label
    // before the next turn.
    draw();
  }
  EXPECT_EQ(working.transport, domain::TransportPreference::AutoDual);
  click("Auth");
  EXPECT_TRUE(working.show_auth_strip);
  draw();
  draw();
  EXPECT_NE(node_labelled("Username"), nullptr);
  click("Auth");
  EXPECT_FALSE(working.show_auth_strip);
}

TEST_F(WindowFrameTest, PasswordFieldExposesNoValue) {
  working.show_auth_strip = true;
  working.password = "canary-pass-7f3";
  draw();
  for (const orvex::AccessNode* node : output.access_tree.nodes()) {
    EXPECT_NE(node->value.value_or(""), "canary-pass-7f3");
    // The substring check is the wider one: a value showing only part of the password, such as
    // "canary-", passes the line above but fails here. Nodes without a value count as empty.
    EXPECT_EQ(node->value.value_or("").find("canary"), std::string::npos);
  }
}

TEST_F(WindowFrameTest, InfoNoticeLeavesAfterFiveSecondsWarningsStay) {
  parts.notice = model::notice_info("Example trace loaded", "");
  // This draw comes before the clock is moved, so the notice is first shown at the starting time.
  // The steps then take it to 4.0 seconds, still shown, and 5.1 seconds, dismissed.
  EXPECT_EQ(count<model::action::DismissNotice>(draw()), 0);
  frame.headless.time += 4.0;
  EXPECT_EQ(count<model::action::DismissNotice>(draw()), 0);
  frame.headless.time += 1.1;
  EXPECT_EQ(count<model::action::DismissNotice>(draw()), 1);

  WorkspaceState fresh;
  // Resetting the working copy keeps whatever the first notice left there out of the second half;
  // the window itself is kept.
  working = fresh;
  parts.notice = model::notice_warning("Settings could not be saved", "disk full");
  draw();
  frame.headless.time += 60.0;
  EXPECT_EQ(count<model::action::DismissNotice>(draw()), 0);
  // A click on the status bar dismisses it.
  frame.headless.click({300.0f, kWindow.y - 10.0f});
  // The click was placed at y 860 - 10 = 850 and takes effect in this draw.
  EXPECT_EQ(count<model::action::DismissNotice>(draw()), 1);
}

TEST_F(WindowFrameTest, StatusToneFollowsTheNoticeOrTheJob) {
  EXPECT_EQ(status_tone(parts.view()), orvex::Tone::neutral);
  parts.probe_pending = true;
  EXPECT_EQ(status_tone(parts.view()), orvex::Tone::accent);
  // The probe is still pending from above, so danger here and success below show that a notice
  // outranks the running job's accent tone.
  parts.notice = model::notice_error_with("Probe failed", "refused");
  EXPECT_EQ(status_tone(parts.view()), orvex::Tone::danger);
  parts.notice = model::notice_success("Saved", "");
  EXPECT_EQ(status_tone(parts.view()), orvex::Tone::success);
}

TEST_F(WindowFrameTest, ShortcutsWorkOnlyWithoutADialog) {
  // Keys wait in the headless input until the next draw, so each shortcut is sent first and its
  // actions are read from the frame that follows.
  frame.headless.key(Key::O, ctrl());
  EXPECT_EQ(count<model::action::OpenCaptureDialog>(draw()), 1);

  working.url = "    ";
  frame.headless.key(Key::Enter, ctrl());
  EXPECT_EQ(count<model::action::StartProbe>(draw()), 0);
  working.url = "rtsp://127.0.0.1:8554/cam";
  frame.headless.key(Key::Enter, ctrl());
  EXPECT_EQ(count<model::action::StartProbe>(draw()), 1);

  frame.headless.key(Key::C, ctrl(true));
  EXPECT_EQ(count<model::action::CopySummary>(draw()), 1);

  frame.headless.key(Key::Num3, ctrl());
  const auto tabs = draw();
  // The assertion guards the next line: std::get throws on another alternative, and tabs[0] needs
  // at least one action. SelectTab must also come first in the frame.
  ASSERT_EQ(count<model::action::SelectTab>(tabs), 1);
  EXPECT_EQ(std::get<model::action::SelectTab>(tabs[0]).tab, model::WorkspaceTab::GopXray);

  working.open_dialog = model::OpenDialog::Preferences;
  // Both keys go into one frame, and the open dialog must hold back each of them.
  frame.headless.key(Key::O, ctrl());
  frame.headless.key(Key::Num2, ctrl());
  const auto blocked = draw();
  EXPECT_EQ(count<model::action::OpenCaptureDialog>(blocked), 0);
  EXPECT_EQ(count<model::action::SelectTab>(blocked), 0);
}

TEST_F(WindowFrameTest, TabShortcutsWaitWhileAFieldHasFocusButOpenStillWorks) {
  draw();
  // The URL is empty, so the field is found by its placeholder text, which node_labelled() also
  // compares.
  const orvex::AccessNode* url = node_labelled("rtsp://192.168.1.64:554/stream1");
  ASSERT_NE(url, nullptr);
  // The click needs a frame of its own to move the focus; keys sent before that draw would not
  // find the field focused.
  frame.headless.click(url->bounds.center());
  draw();
  frame.headless.key(Key::Num3, ctrl());
  frame.headless.key(Key::O, ctrl());
  const auto actions = draw();
  EXPECT_EQ(count<model::action::SelectTab>(actions), 0);
  EXPECT_EQ(count<model::action::OpenCaptureDialog>(actions), 1);
}

TEST_F(WindowFrameTest, ClickingATabSelectsItOnlyWhenItChanges) {
  parts.tab = model::WorkspaceTab::Overview;
  draw();
  // Overview is already selected and "Diagnosis" is its label, so the click pushes nothing.
  EXPECT_EQ(count<model::action::SelectTab>(click("Diagnosis")), 0);
  const auto actions = click("Wire & RTP");
  ASSERT_EQ(count<model::action::SelectTab>(actions), 1);
  EXPECT_EQ(std::get<model::action::SelectTab>(actions[0]).tab, model::WorkspaceTab::WireLab);
}

TEST_F(WindowFrameTest, CloseButtonQueuesQuit) {
  draw();
  EXPECT_EQ(count<model::action::Quit>(click("Close")), 1);
}

TEST_F(WindowFrameTest, AboutDialogClosesOnEscapeWithoutActions) {
  working.open_dialog = model::OpenDialog::About;
  // The startup flag is set as well, to show that one Escape closes only the About dialog and
  // leaves the startup dialog waiting.
  working.show_startup = true;
  draw();
  draw();
  EXPECT_NE(node_labelled("Korvane"), nullptr);
  frame.headless.key(Key::Escape);
  const auto actions = draw();
  // Closing is a change to the working copy alone, so no action of any kind may appear.
  EXPECT_TRUE(actions.empty());
  EXPECT_EQ(working.open_dialog, model::OpenDialog::None);
  EXPECT_TRUE(working.show_startup);
}

TEST_F(WindowFrameTest, PreferencesApplyPushesTheWorkingValuesAndCloses) {
  working.open_dialog = model::OpenDialog::Preferences;
  working.pref_probe_duration_secs = 12;
  draw();
  draw();
  // The language is pushed at once, without waiting for Apply, whereas the transport below only
  // changes the working copy until Apply sends it.
  const auto language = click("繁體中文");
  ASSERT_EQ(count<model::action::SetLanguage>(language), 1);
  EXPECT_EQ(std::get<model::action::SetLanguage>(language[0]).code, "zh-TW");
  // Labels must match in full, so the toolbar's "Auto TCP+UDP" button is not mistaken for this
  // choice.
  click("UDP");
  EXPECT_EQ(working.pref_transport, domain::TransportPreference::Udp);
  const auto applied = click("Apply & Save");
  ASSERT_EQ(count<model::action::ApplyPreferences>(applied), 1);
  // back() expects ApplyPreferences to be the last action of the frame.
  const auto& values = std::get<model::action::ApplyPreferences>(applied.back());
  EXPECT_EQ(values.probe_duration_secs, 12u);
  EXPECT_EQ(values.transport, domain::TransportPreference::Udp);
  EXPECT_EQ(working.open_dialog, model::OpenDialog::None);
}

TEST_F(WindowFrameTest, PreferencesSlidersStartAtOneX) {
  working.open_dialog = model::OpenDialog::Preferences;
  draw();
  draw();
  std::vector<orvex::Rect> sliders;
  for (const orvex::AccessNode* node : output.access_tree.nodes()) {
    // Sliders are recognised by having a numeric value, so another such node in the window would
    // break the count of two below.
    if (node->numeric_value) sliders.push_back(node->bounds);
  }
  ASSERT_EQ(sliders.size(), 2u);
  EXPECT_EQ(sliders[0].min.x, sliders[1].min.x);
  EXPECT_EQ(sliders[0].width(), sliders[1].width());
}

TEST_F(WindowFrameTest, StartupDialogButtonsFollowTheUrl) {
  working.show_startup = true;
  // Six sources are offered but the dialog lists the first four: "recent 3" is shown and "recent
  // 4" is not.
  parts.settings.recent_sources.resize(6);
  for (std::size_t i = 0; i < 6; ++i) parts.settings.recent_sources[i].label = "recent " + std::to_string(i);
  draw();
  draw();
  EXPECT_TRUE(node_labelled("Watch Live")->disabled);
  EXPECT_TRUE(node_labelled("Run Probe")->disabled);
  EXPECT_NE(node_labelled("recent 3"), nullptr);
  EXPECT_EQ(node_labelled("recent 4"), nullptr);
  working.url = "rtsp://127.0.0.1:8554/cam";
  draw();
  EXPECT_FALSE(node_labelled("Watch Live")->disabled);
  const auto example = click("Example Trace");
  EXPECT_EQ(count<model::action::LoadSample>(example), 1);
  // Choosing the example also closes the startup dialog, by clearing its flag in the working copy.
  EXPECT_FALSE(working.show_startup);
}

}  // namespace
}  // namespace korvane::ui::shell
