/*
 * Checks what assistive technology is told about widgets. The describe functions build a
 * description, fill_node turns it into a node, and a frame gathers nodes into an access tree and
 * clicks into access events. Table tests call these functions directly, while the others draw in a
 * headless context with access output switched on and look nodes up by widget id. One test leaves
 * the output off and expects an empty tree.
 */
#include "components/accessibility/widget_access.hpp"

#include <gtest/gtest.h>

#include "../toolkit/headless.hpp"
#include "components/badge/badge.hpp"

namespace korvane::orvex {
namespace {

using testing::Headless;

TEST(WidgetAccess, TabStripReportsRadioButtons) {
  Headless h(ContextOptions{true});
  const char* labels[] = {"Live", "Overview", "Wire"};
  std::vector<Id> ids;
  const FrameOutput out = h.frame([&](Ui& ui) {
    for (int i = 0; i < 3; ++i) {
      const Response r = ui.allocate_exact_size({60, 24}, Sense::click_sense());
      // The strip uses automatic ids, so they are collected from the responses to find the nodes
      // after the frame.
      ids.push_back(r.id);
      // Only the third tab is disabled and only the second is selected, so the two flags cannot be
      // mistaken for each other.
      const bool tab_enabled = i != 2;
      r.widget_info([&] { return describe::tab(labels[i], ui.is_enabled() && tab_enabled, i == 1); });
    }
  });
  // Stops the test here, since the loop below indexes three ids.
  ASSERT_EQ(ids.size(), 3u);
  const bool toggled[] = {false, true, false};
  for (int i = 0; i < 3; ++i) {
    const AccessNode* node = out.access_tree.find(ids[std::size_t(i)]);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->role, AccessRole::radio_button);
    EXPECT_EQ(node->label, labels[i]);
    EXPECT_EQ(node->toggled, toggled[i]);
    EXPECT_EQ(node->disabled, i == 2);
    // The tabs are allocated directly in the frame's top region, so their nodes hang from the
    // context's root id.
    EXPECT_EQ(node->parent, h.ctx.root_id());
  }
}

// Describes widgets without drawing them. Controls carry their name as the label, while plain text
// goes into the value and leaves the label absent, so each row checks both fields.
TEST(WidgetAccess, DescriptionTable) {
  struct Case {
    const char* name;
    WidgetAccessInfo info;
    AccessRole role;
    std::optional<std::string> label;
    std::optional<std::string> value;
    std::optional<bool> toggled;
    bool disabled;
  };
  // An absent toggled state differs from false: an unselected icon button reports none, but an
  // unchecked menu row reports false. The flags of an option are enabled and then selected, so
  // false, true gives a node that is disabled and toggled on.
  const Case cases[] = {
      {"sortable header", describe::header_cell("Seq", true, true), AccessRole::button, "Seq", std::nullopt, std::nullopt, false},
      {"plain header", describe::header_cell("Seq", false, true), AccessRole::label, std::nullopt, "Seq", std::nullopt, false},
      {"unselected icon button", describe::toggle_button("Pin", true, false), AccessRole::button, "Pin", std::nullopt, std::nullopt, false},
      {"selected icon button", describe::toggle_button("Pin", true, true), AccessRole::button, "Pin", std::nullopt, true, false},
      {"caption button", describe::caption_button("Close"), AccessRole::button, "Close", std::nullopt, std::nullopt, false},
      {"select prompt", describe::select("Select\u2026", true), AccessRole::combo_box, "Select\u2026", std::nullopt, std::nullopt, false},
      {"unchecked menu row", describe::menu_row("Quit", true, false), AccessRole::button, "Quit", std::nullopt, false, false},
      {"status bar", describe::status_label("Ready"), AccessRole::label, std::nullopt, "Ready", std::nullopt, false},
      {"option", describe::option("TCP", false, true), AccessRole::button, "TCP", std::nullopt, true, true},
      {"disabled badge", describe::plain_label("LIVE", false), AccessRole::label, std::nullopt, "LIVE", std::nullopt, true},
  };
  for (const Case& c : cases) {
    AccessNode node;
    fill_node(node, c.info);
    EXPECT_EQ(node.role, c.role) << c.name;
    EXPECT_EQ(node.label, c.label) << c.name;
    EXPECT_EQ(node.value, c.value) << c.name;
    EXPECT_EQ(node.toggled, c.toggled) << c.name;
    EXPECT_EQ(node.disabled, c.disabled) << c.name;
  }
}

TEST(WidgetAccess, ProgressValues) {
  EXPECT_FALSE(describe::progress("Probe", 0.5, true).numeric_value.has_value());
  EXPECT_EQ(describe::progress("Probe", 0.125, false).numeric_value, 13.0);
  EXPECT_EQ(describe::progress(std::nullopt, double(0.334f), false).numeric_value, 33.0);
  EXPECT_EQ(describe::progress(std::nullopt, 1.0, false).numeric_value, 100.0);
  // A missing name stays absent and is not replaced by a made-up label.
  EXPECT_FALSE(describe::progress(std::nullopt, 1.0, false).label.has_value());
}

// The spoken text and the number travel separately: "4 s" becomes the node's value, while 4.0 and
// the range from 1 to 30 stay numeric.
TEST(WidgetAccess, SliderCarriesNameValueAndRange) {
  WidgetAccessInfo info;
  info.kind = WidgetKind::slider;
  info.label = "Probe Capture Window (seconds)";
  info.current_text = "4 s";
  info.numeric_value = 4.0;
  info.minimum_value = 1.0;
  info.maximum_value = 30.0;
  AccessNode node;
  fill_node(node, info);
  EXPECT_EQ(node.role, AccessRole::slider);
  EXPECT_EQ(node.label, "Probe Capture Window (seconds)");
  EXPECT_EQ(node.value, "4 s");
  EXPECT_EQ(node.numeric_value, 4.0);
  EXPECT_EQ(node.minimum_value, 1.0);
  EXPECT_EQ(node.maximum_value, 30.0);
}

// The third argument is the current text and the fourth the one before it. Equal texts leave
// previous_text unset; when they differ, the old text is passed along in the description.
TEST(WidgetAccess, SearchQueryReportsPreviousTextOnlyWhenChanged) {
  EXPECT_FALSE(describe::text_edit("Search", true, "rtp", std::string_view("rtp"), "Filter").previous_text);
  const WidgetAccessInfo changed = describe::text_edit("Search", true, "", std::string_view("rtp"), "Filter");
  EXPECT_EQ(changed.previous_text, "rtp");
  AccessNode node;
  fill_node(node, changed);
  EXPECT_EQ(node.role, AccessRole::text_input);
  EXPECT_EQ(node.value, "");
  EXPECT_EQ(node.placeholder, "Filter");
}

TEST(WidgetAccess, ClickCarriesTheDescriptionInAnEvent) {
  Headless h(ContextOptions{true});
  Rect rect;
  auto ui = [&](Ui& ui) {
    const Response r = ui.allocate_exact_size({80, 24}, Sense::click_sense());
    rect = r.rect;
    r.widget_info([] { return describe::caption_button("Minimize"); });
  };
  // This frame only finds out where the button is. The click is then aimed at its centre and takes
  // effect in the next frame, which must produce exactly one event.
  h.frame(ui);
  h.click(rect.center());
  const FrameOutput out = h.frame(ui);
  ASSERT_EQ(out.access_events.size(), 1u);
  EXPECT_EQ(out.access_events[0].kind, AccessEventKind::clicked);
  EXPECT_EQ(out.access_events[0].info.label, "Minimize");
  // The event and the node share an id, so the event leads to the widget that was clicked.
  const AccessNode* node = out.access_tree.find(out.access_events[0].id);
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->label, "Minimize");
  EXPECT_TRUE(node->has_action(AccessAction::click));
  EXPECT_EQ(node->bounds, rect);
}

TEST(WidgetAccess, BuildersDoNothingWhileOutputIsOff) {
  Headless h;
  // Starts as true, so the false checked below can only come from the call.
  bool filled = true;
  const FrameOutput out = h.frame([&](Ui& ui) { filled = accessibility::button_info(ui.ctx(), Id::from_name("b"), "Close"); });
  EXPECT_FALSE(filled);
  EXPECT_EQ(out.access_tree.size(), 0u);
}

TEST(WidgetAccess, TextInputNodeMessages) {
  Headless h(ContextOptions{true});
  FieldMessage state = FieldMessage::error;
  const Id id = Id::from_name("password").with("text");
  // The lambda reads state by reference, so changing the variable between frames changes what the
  // same field reports.
  auto ui = [&](Ui& ui) {
    // Registers the field under its fixed id before text_input_node describes the same id.
    ui.interact(Rect::from_min_size({0, 0}, {100, 20}), id, Sense::click_sense());
    accessibility::text_input_node(ui.ctx(), id, "Password", state, "");
  };
  FrameOutput out = h.frame(ui);
  EXPECT_TRUE(out.access_tree.find(id)->invalid);
  EXPECT_FALSE(out.access_tree.find(id)->description);
  // The error mark belongs to one frame's tree: once the state is normal again, the same id must
  // no longer be invalid.
  state = FieldMessage::normal;
  out = h.frame(ui);
  EXPECT_FALSE(out.access_tree.find(id)->invalid);
  EXPECT_EQ(out.access_tree.find(id)->label, "Password");
  // A success message is given as the description and does not mark the field invalid.
  out = h.frame([&](Ui& ui) {
    ui.interact(Rect::from_min_size({0, 0}, {100, 20}), id, Sense::click_sense());
    accessibility::text_input_node(ui.ctx(), id, "Password", FieldMessage::success, "Saved");
  });
  EXPECT_EQ(out.access_tree.find(id)->description, "Saved");
  EXPECT_FALSE(out.access_tree.find(id)->invalid);
}

TEST(Badge, ReportsALabelAndPaintsAPill) {
  Headless h(ContextOptions{true});
  Response badge_response;
  const FrameOutput out = h.frame([&](Ui& ui) { badge_response = badge::show(ui, "", Tone::success); });
  const float line = h.ctx.fonts().row_height(FontId::proportional(11.0f));
  // The height is worked out from the font's own row height, one row at 11 points plus 6, so the
  // check does not depend on the metrics of a particular font.
  EXPECT_EQ(badge_response.rect.size(), (Vec2{14.0f, line + 6.0f}));
  const AccessNode* node = out.access_tree.find(badge_response.id);
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->role, AccessRole::label);
  EXPECT_EQ(node->value, "");
}

}  // namespace
}  // namespace korvane::orvex
