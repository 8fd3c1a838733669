// Which widget has the keyboard focus, which key comes, and what the window does with it: the
// window's shortcuts, Escape, and the dialogs that keep the keyboard to themselves.
#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <string>

#include "window_frame_fixture.hpp"

namespace korvane::ui::shell {
namespace {

using orvex::Key;
using testing::ctrl;
using testing::WindowFrameTest;

constexpr std::string_view kUrlHint = "rtsp://192.168.1.64:554/stream1";
constexpr std::string_view kPasswordHint = "Password (memory-only, never persisted)";

enum class Effect { SelectsTab, Copies, OpensCapture, ClearsFocus, Nothing };

struct Case {
  const char* focus;  // label of the focused widget; "" for none
  bool typing;        // the focused widget is a text field, focused by a click as a person does
  bool strip;         // the credential strip is shown
  Key key;
  orvex::Modifiers modifiers;
  Effect effect;
  model::WorkspaceTab tab = model::WorkspaceTab::LiveWall;
};

// Test names read as the case: the key, the focused widget and whether the strip is shown.
void PrintTo(const Case& c, std::ostream* os) {
  const char* key = c.key == Key::Num2 ? "2" : c.key == Key::Num3 ? "3" : c.key == Key::Num4 ? "4" : c.key == Key::C ? "C"
                    : c.key == Key::O ? "O" : "Escape";
  *os << (c.modifiers.shift ? "Ctrl+Shift+" : c.modifiers.ctrl_or_command() ? "Ctrl+" : "") << key << " on "
      << (*c.focus != '\0' ? c.focus : "nothing") << (c.strip ? " with the credential strip" : "");
}

orvex::Modifiers none() { return {}; }

class FocusRouting : public WindowFrameTest, public ::testing::WithParamInterface<Case> {};

TEST_P(FocusRouting, KeyActsAsTheFocusAllows) {
  const Case& c = GetParam();
  working.show_auth_strip = c.strip;
  draw();
  draw();
  if (*c.focus != '\0') {
    const orvex::AccessNode* node = node_labelled(c.focus);
    ASSERT_NE(node, nullptr) << c.focus;
    if (c.typing) {
      frame.headless.click(node->bounds.center());
      draw();
      ASSERT_TRUE(frame.headless.ctx.editing_text()) << c.focus;
    } else {
      frame.headless.ctx.request_focus(node->id);
      draw();
    }
  }
  const orvex::Id focused = frame.headless.ctx.focused_id();
  frame.headless.key(c.key, c.modifiers);
  std::vector<UiAction> actions = draw();
  for (UiAction& a : draw()) actions.push_back(std::move(a));

  const int tabs = count<model::action::SelectTab>(actions);
  EXPECT_EQ(tabs, c.effect == Effect::SelectsTab ? 1 : 0) << c.focus;
  if (c.effect == Effect::SelectsTab && tabs == 1) {
    for (const UiAction& a : actions) {
      if (const auto* select = std::get_if<model::action::SelectTab>(&a)) EXPECT_EQ(select->tab, c.tab) << c.focus;
    }
  }
  EXPECT_EQ(count<model::action::CopySummary>(actions), c.effect == Effect::Copies ? 1 : 0) << c.focus;
  EXPECT_EQ(count<model::action::OpenCaptureDialog>(actions), c.effect == Effect::OpensCapture ? 1 : 0) << c.focus;
  if (c.effect == Effect::ClearsFocus) EXPECT_TRUE(frame.headless.ctx.focused_id().is_none()) << c.focus;
  if (c.effect == Effect::Nothing && !c.typing) EXPECT_EQ(frame.headless.ctx.focused_id(), focused) << c.focus;
}

const orvex::Modifiers kCtrl = ctrl();
const orvex::Modifiers kCtrlShift = ctrl(true);

INSTANTIATE_TEST_SUITE_P(
    FocusedWidgetTimesKey, FocusRouting,
    ::testing::Values(
        // Ctrl+1..4 switch tabs whatever has the focus, unless a text field is being edited.
        Case{"", false, false, Key::Num2, kCtrl, Effect::SelectsTab, model::WorkspaceTab::Overview},
        Case{"Live Wall", false, false, Key::Num2, kCtrl, Effect::SelectsTab, model::WorkspaceTab::Overview},
        Case{"Open PCAP", false, false, Key::Num3, kCtrl, Effect::SelectsTab, model::WorkspaceTab::GopXray},
        Case{"File", false, false, Key::Num4, kCtrl, Effect::SelectsTab, model::WorkspaceTab::WireLab},
        Case{"Auth", false, true, Key::Num2, kCtrl, Effect::SelectsTab, model::WorkspaceTab::Overview},
        Case{kUrlHint.data(), true, false, Key::Num2, kCtrl, Effect::Nothing},
        Case{kPasswordHint.data(), true, true, Key::Num3, kCtrl, Effect::Nothing},
        // Ctrl+Shift+C and Ctrl+O work with any focus and with the credential strip shown.
        Case{"", false, true, Key::C, kCtrlShift, Effect::Copies},
        Case{"Open PCAP", false, true, Key::C, kCtrlShift, Effect::Copies},
        Case{kUrlHint.data(), true, false, Key::C, kCtrlShift, Effect::Copies},
        Case{kPasswordHint.data(), true, true, Key::C, kCtrlShift, Effect::Copies},
        Case{kPasswordHint.data(), true, true, Key::O, kCtrl, Effect::OpensCapture},
        Case{"Live Wall", false, true, Key::O, kCtrl, Effect::OpensCapture},
        // Escape outside a text field gives up the focus.
        Case{"Open PCAP", false, false, Key::Escape, none(), Effect::ClearsFocus},
        Case{"Live Wall", false, true, Key::Escape, none(), Effect::ClearsFocus},
        Case{"File", false, false, Key::Escape, none(), Effect::ClearsFocus}),
    [](const auto& info) { return std::to_string(info.index); });

TEST_F(WindowFrameTest, EscapeInATextFieldLeavesItAndKeepsTheText) {
  draw();
  draw();
  frame.headless.click(node_labelled(kUrlHint)->bounds.center());
  draw();
  frame.headless.type("rtsp");
  draw();
  frame.headless.key(Key::Escape);
  draw();
  EXPECT_EQ(working.url, "rtsp");
  EXPECT_FALSE(frame.headless.ctx.editing_text());
}

// The ids of every widget that can take the focus in the window without a dialog.
std::set<orvex::Id> focusable_ids(const orvex::FrameOutput& output) {
  std::set<orvex::Id> ids;
  for (const orvex::AccessNode* node : output.access_tree.nodes()) {
    if (node->has_action(orvex::AccessAction::focus)) ids.insert(node->id);
  }
  return ids;
}

TEST_F(WindowFrameTest, PreferencesHoldTheKeyboardAndGiveTheFocusBackToTheirButton) {
  draw();
  draw();
  const std::set<orvex::Id> window = focusable_ids(output);
  const orvex::Id opener = node_labelled("Preferences...")->id;
  click("Preferences...");
  ASSERT_EQ(working.open_dialog, model::OpenDialog::Preferences);
  draw();
  for (const orvex::Modifiers m : {orvex::Modifiers{}, orvex::Modifiers{.shift = true}}) {
    for (int i = 0; i < 40; ++i) {
      frame.headless.key(Key::Tab, m);
      draw();
      const orvex::Id focus = frame.headless.ctx.focused_id();
      ASSERT_FALSE(focus.is_none()) << "Tab " << i;
      ASSERT_EQ(window.count(focus), 0u) << "Tab " << i << " reached a widget beneath the dialog";
    }
  }
  // No shortcut and no key reaches the window beneath.
  for (const auto& [key, modifiers] : {std::pair{Key::O, ctrl()}, std::pair{Key::Num2, ctrl()},
                                       std::pair{Key::C, ctrl(true)}, std::pair{Key::Enter, ctrl()}}) {
    frame.headless.key(key, modifiers);
    EXPECT_TRUE(draw().empty());
  }
  frame.headless.key(Key::Escape);
  draw();
  draw();
  EXPECT_EQ(working.open_dialog, model::OpenDialog::None);
  EXPECT_EQ(frame.headless.ctx.focused_id(), opener);
}

TEST_F(WindowFrameTest, EnterAndClicksBeneathTheStartupDialogDoNothing) {
  draw();
  draw();
  // A person had put the keyboard on the Export menu's heading before the dialog came up.
  const orvex::AccessNode* heading = node_labelled("Export");
  ASSERT_NE(heading, nullptr);
  const orvex::Rect export_rect = heading->bounds;
  frame.headless.ctx.request_focus(heading->id);
  draw();
  working.show_startup = true;
  draw();
  draw();
  frame.headless.key(Key::Enter);
  EXPECT_TRUE(draw().empty());
  EXPECT_TRUE(working.show_startup);
  // A click on the heading lands on the scrim: it dismisses the dialog and opens no menu.
  frame.headless.click(export_rect.center());
  EXPECT_TRUE(draw().empty());
  draw();
  // No menu opened: its rows would be in the tree.
  EXPECT_EQ(node_labelled("Copy Diagnostic Summary"), nullptr);
}

}  // namespace
}  // namespace korvane::ui::shell
