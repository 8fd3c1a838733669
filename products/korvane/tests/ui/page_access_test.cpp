// The wire lab and the GOP x-ray as a screen reader meets them, headless: every control that
// takes keyboard focus has a role and a name; message rows and the GOP chart say what they show.
#include <gtest/gtest.h>

#include <string>

#include "domain/packets/packet_query.hpp"
#include "domain/samples/sample_sessions.hpp"
#include "services/i18n/app_catalog.hpp"
#include "support/fixed_split.hpp"
#include "ui/gop/xray_page.hpp"
#include "ui/wire/wire_page.hpp"
#include "widgets/widget_frame.hpp"

namespace korvane::ui {
namespace {

using orvex::AccessRole;
using orvex::Vec2;
using orvex::testing::WidgetFrame;

// The application's own catalog, not a test table, so the names checked here are the ones a user
// would hear in English.
orvex::i18n::Catalog english() { return services::i18n::app_catalog(orvex::i18n::Language::English); }

// A node's own label comes first. A plain text node may carry its words in the value instead, so
// for that role alone the value counts as the name. An empty result means that the node has no
// name.
std::string name_of(const orvex::AccessNode& node) {
  if (node.label) return *node.label;
  if (node.role == AccessRole::label && node.value) return *node.value;
  return {};
}

// Focusable nodes that a screen reader could not announce.
std::vector<std::string> unnamed_focusable(const orvex::FrameOutput& out) {
  // Faults are gathered, not asserted one by one, so that a failed comparison with the empty list
  // prints all of them at once, each as its role followed by the name in quotes.
  std::vector<std::string> faults;
  for (const orvex::AccessNode* node : out.access_tree.nodes()) {
    if (!node->has_action(orvex::AccessAction::focus)) continue;
    if (node->role == AccessRole::unknown || name_of(*node).empty()) {
      faults.push_back(std::string(orvex::access_role_name(node->role)) + " '" + name_of(*node) + "'");
    }
  }
  return faults;
}

TEST(PageAccess, WireLabControlsAndMessageRowsAreNamed) {
  WidgetFrame f;
  const domain::StreamSession session = domain::samples::field_sample();
  ASSERT_GE(session.messages.size(), 2u);
  wire::WireDraft draft;
  // Selecting one of the two or more messages puts both a selected and an unselected row on the
  // page.
  draft.selected_message_id = session.messages[0].id;
  const domain::packets::RowPositions rows = domain::packets::filter_and_sort_rows(session.rtp_packets, draft.packet_query);
  wire::ActionList actions;
  const Vec2 size{1300, 900};
  f.headless.screen = size;
  const auto draw = [&](orvex::Ui& ui) {
    show_page(ui, wire::WireView{session, rows, false, english()}, draft, actions, wire::testing::fixed_split, nullptr);
  };
  // The first frame lets the widgets learn their sizes. The tree is read from the second, when the
  // layout has settled.
  f.frame(draw, size);
  const orvex::FrameOutput out = f.frame(draw, size);
  EXPECT_EQ(unnamed_focusable(out), std::vector<std::string>{});

  int message_rows = 0;
  for (const orvex::AccessNode* node : out.access_tree.nodes()) {
    // Message rows are told apart from other nodes by their label alone: it starts with a plus
    // sign and has "ms " in it. A change to that label format must be made here too, or the count
    // below falls short.
    if (!node->label || !node->label->starts_with("+") || node->label->find("ms ") == std::string::npos) continue;
    ++message_rows;
    EXPECT_EQ(node->role, AccessRole::button) << *node->label;
    EXPECT_TRUE(node->has_action(orvex::AccessAction::focus)) << *node->label;
    // Just the presence of a toggled state is required, since its value differs between the
    // selected row and the others.
    EXPECT_TRUE(node->toggled.has_value()) << *node->label;
  }
  EXPECT_EQ(message_rows, int(session.messages.size()));
}

TEST(PageAccess, GopChartIsANamedChart) {
  WidgetFrame f;
  const domain::StreamSession session = domain::samples::field_sample();
  // The chart needs access units to draw, so an empty sample should stop the test here and not
  // show up later as a missing chart.
  ASSERT_FALSE(session.access_units.empty());
  gop::XrayDraft draft;
  gop::ActionList actions;
  const Vec2 size{1200, 900};
  f.headless.screen = size;
  const auto draw = [&](orvex::Ui& ui) { show_page(ui, gop::XrayView{session, english()}, draft, actions, nullptr); };
  f.frame(draw, size);
  const orvex::FrameOutput out = f.frame(draw, size);
  EXPECT_EQ(unnamed_focusable(out), std::vector<std::string>{});
  int charts = 0;
  for (const orvex::AccessNode* node : out.access_tree.nodes()) {
    if (node->role != AccessRole::chart) continue;
    ++charts;
    ASSERT_TRUE(node->label);
    // Only the start is compared, because the last frame number and the total depend on the sample
    // and the window.
    EXPECT_TRUE(node->label->starts_with("Showing frames #0..#")) << *node->label;
  }
  // The checks inside the loop pass when no chart is found at all, so this count is what proves
  // that there is one.
  EXPECT_EQ(charts, 1);
}

}  // namespace
}  // namespace korvane::ui
