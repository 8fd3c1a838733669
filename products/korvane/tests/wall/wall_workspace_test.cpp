// The wall's panes as the window frame draws them: the fields they borrow from the shell's
// workspace go back into it after the pass, the form's stream choice into a field of its own
// beside the wire lab's RTCP switch.
#include <gtest/gtest.h>

#include "support/view_fixture.hpp"
#include "theme/theme.hpp"
#include "toolkit/headless.hpp"
#include "ui/shell/pages/wall_adapter.hpp"

namespace korvane::ui::wall {
namespace {

using shell::pages::show_wall_dock;

constexpr const char* kCanary = "Canary-ws-61c0";

class WallWorkspace : public ::testing::Test {
 protected:
  WallWorkspace() : fixture_(domain::StreamSession::empty()) { h_.screen = {284, 900}; }

  orvex::FrameOutput frame() {
    actions_.clear();
    return h_.frame([&](orvex::Ui& ui) {
      orvex::theme::install_for_frame(orvex::Theme::dark_theme(), ui);
      show_wall_dock(ui, fixture_.view(), working_, actions_);
    });
  }

  void click(std::string_view label) {
    const orvex::AccessNode* node = nullptr;
    const orvex::FrameOutput out = frame();
    for (const orvex::AccessNode* candidate : out.access_tree.nodes()) {
      if (candidate->label == label) node = candidate;
    }
    ASSERT_NE(node, nullptr) << label;
    const orvex::Vec2 at = node->bounds.center();
    h_.move_to(at);
    frame();
    h_.click(at);
    frame();
  }

  orvex::testing::Headless h_{orvex::ContextOptions{true}};
  ui::overview::testing::ViewFixture fixture_;
  model::WorkspaceState working_;
  std::vector<model::UiAction> actions_;
};

TEST_F(WallWorkspace, TheStreamChoiceKeepsItsOwnFieldBesideTheWireLabsRtcpSwitch) {
  working_.show_rtcp_packets = true;
  working_.password = kCanary;
  working_.camera_form_host = "192.168.1.64";
  click("Sub Stream");
  EXPECT_EQ(working_.camera_form_stream, StreamChoice::Sub);
  EXPECT_TRUE(working_.show_rtcp_packets);
  EXPECT_EQ(working_.url, "rtsp://192.168.1.64:554/Streaming/Channels/102");
  EXPECT_EQ(working_.password, kCanary);  // handed back after every pass

  working_.show_rtcp_packets = false;
  frame();
  EXPECT_EQ(working_.camera_form_stream, StreamChoice::Sub);
  click("Main Stream");
  EXPECT_EQ(working_.camera_form_stream, StreamChoice::Main);
  EXPECT_FALSE(working_.show_rtcp_packets);
  EXPECT_EQ(working_.url, "rtsp://192.168.1.64:554/Streaming/Channels/101");
}

}  // namespace
}  // namespace korvane::ui::wall
