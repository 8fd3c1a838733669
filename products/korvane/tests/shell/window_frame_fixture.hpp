#pragma once
// The whole window frame drawn headless for its tests: one frame at a time, clicks on what the
// accessibility tree shows, keys, and the pushed actions.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "frame_fixture.hpp"
#include "ui/shell/window_frame.hpp"

namespace korvane::ui::shell::testing {

inline constexpr orvex::Vec2 kWindow{1380.0f, 860.0f};

inline orvex::Modifiers ctrl(bool shift = false) {
  orvex::Modifiers m;
  m.ctrl = true;
  m.command = true;
  m.shift = shift;
  return m;
}

class WindowFrameTest : public ::testing::Test {
 protected:
  WindowFrameTest() { frame.headless.screen = kWindow; }

  // One frame of the whole window; returns the pass's actions.
  std::vector<UiAction> draw() {
    std::vector<UiAction> actions;
    output = frame.frame([&](orvex::Ui& ui) { actions = window->draw(ui, parts.view(), working); }, kWindow);
    return actions;
  }

  const orvex::AccessNode* node_labelled(std::string_view label) const {
    for (const orvex::AccessNode* node : output.access_tree.nodes()) {
      if ((node->label && *node->label == label) || (node->value && *node->value == label) ||
          (node->placeholder && *node->placeholder == label)) {
        return node;
      }
    }
    return nullptr;
  }

  // The label of the node that has keyboard focus ("" when none has).
  std::string focused_label() const {
    const orvex::AccessNode* node = output.access_tree.find(frame.headless.ctx.focused_id());
    return node && node->label ? *node->label : std::string();
  }

  // Presses and releases on the node labelled `label` (drawn in the previous frame).
  std::vector<UiAction> click(std::string_view label) {
    const orvex::AccessNode* node = node_labelled(label);
    EXPECT_NE(node, nullptr) << label;
    if (node == nullptr) return {};
    const orvex::Vec2 at = node->bounds.center();
    frame.headless.move_to(at);
    draw();
    frame.headless.click(at);
    return draw();
  }

  // A key press, then a frame to settle what it moved; returns the actions of both frames.
  std::vector<UiAction> press(orvex::Key key) {
    frame.headless.key(key);
    std::vector<UiAction> actions = draw();
    for (UiAction& a : draw()) actions.push_back(std::move(a));
    return actions;
  }

  template <typename A>
  static int count(const std::vector<UiAction>& actions) {
    int n = 0;
    for (const UiAction& a : actions) n += std::holds_alternative<A>(a) ? 1 : 0;
    return n;
  }

  ShellFrame frame;
  ViewParts parts;
  WorkspaceState working;
  std::unique_ptr<MainFrame> window = make_window_frame({});
  orvex::FrameOutput output;
};

}  // namespace korvane::ui::shell::testing
