// The wire lab and the GOP x-ray driven headless as a person would: pointer moves and clicks
// on the preset buttons, Re-Probe, a message row, a packet row, a filter chip, a sort header,
// the paging buttons and the export button; then the draft and the queued actions checked.
#include <gtest/gtest.h>

#include "services/i18n/app_catalog.hpp"
#include "domain/packets/packet_query.hpp"
#include "domain/samples/sample_sessions.hpp"
#include "support/fixed_split.hpp"
#include "ui/gop/xray_page.hpp"
#include "ui/wire/message_figures.hpp"
#include "ui/wire/wire_page.hpp"
#include "widgets/widget_frame.hpp"

namespace korvane::ui::wire {
namespace {

using orvex::Vec2;
using orvex::testing::WidgetFrame;

// The x-ray tests in the second half also call this one, as ui::wire::english().
orvex::i18n::Catalog english() { return services::i18n::app_catalog(orvex::i18n::Language::English); }

// Returns the first node whose label matches exactly, or null. The node belongs to the frame
// output passed in, so look it up again once that output has been replaced.
const orvex::AccessNode* node_named(const orvex::FrameOutput& out, std::string_view label) {
  for (const orvex::AccessNode* node : out.access_tree.nodes()) {
    if (node->label && *node->label == label) return node;
  }
  return nullptr;
}

// For labels whose tail varies, such as "RTP (" followed by the packet count.
const orvex::AccessNode* node_starting_with(const orvex::FrameOutput& out, std::string_view prefix) {
  for (const orvex::AccessNode* node : out.access_tree.nodes()) {
    if (node->label && node->label->starts_with(prefix)) return node;
  }
  return nullptr;
}

// Draws one frame with the pointer over the target and a second with the click. Both outputs are
// dropped, so a test that wants to see the result in the access tree must draw another frame.
// Where the draw function clears the actions first, those left afterwards come from the click's
// frame alone.
void click(WidgetFrame& f, const std::function<void(orvex::Ui&)>& draw, Vec2 size, Vec2 target) {
  f.headless.move_to(target);
  f.frame(draw, size);
  f.headless.click(target);
  f.frame(draw, size);
}

TEST(WireClicks, PresetRowKeepsExactlyOneSelectedAndReprobeCarriesIt) {
  WidgetFrame f;
  const domain::StreamSession session = domain::samples::field_sample();
  // No rows are needed, because only the picker and the button are drawn here and not the packet
  // table.
  const domain::packets::RowPositions rows;
  WireDraft draft;
  draft.url = "rtsp://127.0.0.1:8554/cam";
  ActionList actions;
  const WireView view{session, rows, false, english()};
  const Vec2 size{700, 80};
  const auto draw = [&](orvex::Ui& ui) {
    // Without this, actions of earlier frames would pile up and the counts below would not belong
    // to the last click.
    actions.clear();
    ui.horizontal([&](orvex::Ui& row) {
      show_user_agent_picker(row, view.catalog, draft.user_agent);
      show_reprobe_button(row, view, draft, actions);
    });
  };
  orvex::FrameOutput out = f.frame(draw, size);
  const auto selected_count = [&](const orvex::FrameOutput& o) {
    int count = 0;
    for (const auto& choice : kUserAgentChoices) {
      const orvex::AccessNode* node = node_named(o, choice.label);
      // The toggled state is optional. Comparing it with true leaves out nodes that have no such
      // state as well as those that are off.
      if (node != nullptr && node->toggled == true) ++count;
    }
    return count;
  };
  EXPECT_EQ(selected_count(out), 1);
  ASSERT_NE(node_named(out, "OpenCV"), nullptr);
  click(f, draw, size, node_named(out, "OpenCV")->bounds.center());
  EXPECT_EQ(draft.user_agent, UserAgentPreset::OpenCv);
  EXPECT_TRUE(actions.empty()) << "choosing a preset starts nothing";
  // The choice changed during the click's frame, so a fresh one is drawn to see which button now
  // shows as selected.
  out = f.frame(draw, size);
  EXPECT_EQ(selected_count(out), 1);
  EXPECT_EQ(node_named(out, "OpenCV")->toggled, true);

  click(f, draw, size, node_named(out, "Re-Probe with UA")->bounds.center());
  // Exactly one action must be queued, and it must carry the preset chosen above and not the one
  // the draft began with.
  ASSERT_EQ(actions.size(), 1u);
  EXPECT_EQ(actions[0], WireAction{action::StartProbe{UserAgentPreset::OpenCv}});

  // A blank URL disables the button: a click queues nothing.
  draft.url = "   ";
  // The new URL reaches the button only when the page is drawn again, so this comes before the
  // click.
  out = f.frame(draw, size);
  click(f, draw, size, node_named(out, "Re-Probe with UA")->bounds.center());
  EXPECT_TRUE(actions.empty());
}

TEST(WireClicks, PageSelectsMessagesPacketsFiltersAndSorts) {
  WidgetFrame f;
  const domain::StreamSession session = domain::samples::field_sample();
  ASSERT_GE(session.rtp_packets.size(), 3u);
  ASSERT_GE(session.messages.size(), 2u);
  WireDraft draft;
  // Worked out once, for the query as it starts. The test does not refresh it after sorting or
  // filtering, so those steps check what is stored in the draft and not the order of the table.
  domain::packets::RowPositions rows = domain::packets::filter_and_sort_rows(session.rtp_packets, draft.packet_query);
  ActionList actions;
  const Vec2 size{1300, 900};
  f.headless.screen = size;
  const auto draw = [&](orvex::Ui& ui) {
    actions.clear();
    const WireView view{session, rows, false, english()};
    show_page(ui, view, draft, actions, testing::fixed_split, nullptr);
  };
  // The packet header's rows learn their items' sizes over the first frames; the second frame
  // shows the page as a person sees it.
  f.frame(draw, size);
  orvex::FrameOutput out = f.frame(draw, size);
  ASSERT_NE(node_starting_with(out, "RTP ("), nullptr);
  // The tab shows the number of packets in the session.
  EXPECT_EQ(node_starting_with(out, "RTP (")->label, "RTP (" + std::to_string(session.rtp_packets.size()) + ")");

  // The second RTP row selects its packet.
  const orvex::AccessNode* second = node_named(out, "Row 2");
  ASSERT_NE(second, nullptr);
  click(f, draw, size, second->bounds.center());
  // Row names count from 1, so "Row 2" is rows[1]. That entry is a position in the session's
  // packet list, not a packet id, hence the second lookup.
  EXPECT_EQ(draft.selected_packet_id, session.rtp_packets[rows[1]].id);

  // The Seq header sorts by sequence; the PT header changes nothing.
  out = f.frame(draw, size);
  // PT is not sortable, so its header is no control: it sits after "#", Offset, Seq and RTP TS.
  const orvex::AccessNode* index_header = node_named(out, "#");
  ASSERT_NE(index_header, nullptr);
  // 68 + 96 + 74 + 102 = 340 steps over those four columns, and 29 more lands inside PT. If a
  // column width changes, these numbers must follow, or the click hits another header.
  click(f, draw, size, {index_header->bounds.min.x + 68 + 96 + 74 + 102 + 29, index_header->bounds.center().y});
  // Index is the column the query starts with, so the click has left it alone.
  EXPECT_EQ(draft.packet_query.sort_column, domain::packets::PacketSortColumn::Index);
  out = f.frame(draw, size);
  click(f, draw, size, node_starting_with(out, "Seq")->bounds.center());
  EXPECT_EQ(draft.packet_query.sort_column, domain::packets::PacketSortColumn::Sequence);

  // "Frame End (M)" stores filter 2.
  out = f.frame(draw, size);
  click(f, draw, size, node_named(out, "Frame End (M)")->bounds.center());
  EXPECT_EQ(draft.packet_query.filter, domain::packets::PacketFilter::MarkerOnly);

  // Switching to RTCP hides the chips; back again keeps the query.
  out = f.frame(draw, size);
  click(f, draw, size, node_starting_with(out, "RTCP (")->bounds.center());
  EXPECT_TRUE(draft.show_rtcp);
  out = f.frame(draw, size);
  // The chips leave the access tree altogether while RTCP is shown; they are not merely disabled.
  EXPECT_EQ(node_named(out, "Frame End (M)"), nullptr);
  click(f, draw, size, node_starting_with(out, "RTP (")->bounds.center());
  EXPECT_FALSE(draft.show_rtcp);
  // The filter lives in the draft, which is why it outlasts the time its chips were hidden.
  EXPECT_EQ(draft.packet_query.filter, domain::packets::PacketFilter::MarkerOnly);
  EXPECT_TRUE(actions.empty());
}

// The last argument of show_page draws the placeholder. It must be called exactly once for a
// session without data, and as the one given here paints nothing, any shape in the frame would
// have come from the page itself.
TEST(WireClicks, EmptySessionDrawsOnlyThePlaceholder) {
  WidgetFrame f;
  const domain::StreamSession session = domain::StreamSession::empty();
  const domain::packets::RowPositions rows;
  WireDraft draft;
  ActionList actions;
  int placeholders = 0;
  f.frame([&](orvex::Ui& ui) {
    show_page(ui, WireView{session, rows, false, english()}, draft, actions, testing::fixed_split,
              [&](orvex::Ui&) { ++placeholders; });
  });
  EXPECT_EQ(placeholders, 1);
  EXPECT_TRUE(f.shapes.empty());
}

}  // namespace
}  // namespace korvane::ui::wire

namespace korvane::ui::gop {
namespace {

using orvex::Vec2;
using orvex::testing::WidgetFrame;

const orvex::AccessNode* node_named(const orvex::FrameOutput& out, std::string_view label) {
  for (const orvex::AccessNode* node : out.access_tree.nodes()) {
    if (node->label && *node->label == label) return node;
  }
  return nullptr;
}

// Cuts or extends the sample's units to the given count, then numbers them from 0 and gives each a
// different size: 1000, 1001 and so on. The other fields of units that were already there stay as
// they are in the sample.
domain::StreamSession units_session(std::size_t count) {
  domain::StreamSession session = domain::samples::field_sample();
  session.access_units.resize(count);
  for (std::size_t i = 0; i < count; ++i) {
    session.access_units[i].index = i;
    session.access_units[i].total_bytes = 1000 + i;
  }
  return session;
}

TEST(XrayClicks, ExtractButtonNeedsAnnexBAndQueuesTheExport) {
  // Runs the same clicks without and with stream bytes, so the disabled button is really pressed
  // and shown to do nothing.
  for (const bool with_bytes : {false, true}) {
    SCOPED_TRACE(with_bytes);
    WidgetFrame f;
    domain::StreamSession session = units_session(4);
    // The codec decides the file ending in the button's text. HEVC gives .h265, which the lookup
    // below relies on.
    session.video_spec.codec = "HEVC";
    // Only whether there are bytes matters for this test, not what they hold.
    session.annex_b.assign(with_bytes ? 64 : 0, 0);
    XrayDraft draft;
    ActionList actions;
    const Vec2 size{1200, 900};
  f.headless.screen = size;
    f.headless.screen = size;
    const auto draw = [&](orvex::Ui& ui) {
      actions.clear();
      show_page(ui, XrayView{session, ui::wire::english()}, draft, actions, nullptr);
    };
    const orvex::FrameOutput out = f.frame(draw, size);
    const orvex::AccessNode* button = node_named(out, "Extract Raw Annex-B (.h265)");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->disabled, !with_bytes);
    f.headless.move_to(button->bounds.center());
    f.frame(draw, size);
    f.headless.click(button->bounds.center());
    f.frame(draw, size);
    EXPECT_EQ(actions.size(), with_bytes ? 1u : 0u);
    if (with_bytes) {
      EXPECT_EQ(actions[0], XrayAction{action::Export{}});
    }
  }
}

TEST(XrayClicks, NextPagesTheWindowAndAllHidesPaging) {
  WidgetFrame f;
  const domain::StreamSession session = units_session(25);
  XrayDraft draft;
  // One fewer than the 25 units, so the window cannot show them all and paging is needed, with
  // just one step to take.
  draft.gop_zoom = 24;
  ActionList actions;
  const Vec2 size{1200, 900};
  f.headless.screen = size;
  const auto draw = [&](orvex::Ui& ui) { show_page(ui, XrayView{session, ui::wire::english()}, draft, actions, nullptr); };
  orvex::FrameOutput out = f.frame(draw, size);
  ASSERT_NE(node_named(out, "Next"), nullptr);
  // The window starts at 0, so there is nothing before it.
  EXPECT_EQ(node_named(out, "Prev")->disabled, true);
  f.headless.move_to(node_named(out, "Next")->bounds.center());
  f.frame(draw, size);
  f.headless.click(node_named(out, "Next")->bounds.center());
  f.frame(draw, size);
  // The last full window starts at 25 - 24 = 1, which one press of Next reaches.
  EXPECT_EQ(draft.gop_window_start, 1u);
  out = f.frame(draw, size);
  EXPECT_EQ(node_named(out, "Prev")->disabled, false);
  // The label contains the number of units, so it must match the count passed to units_session
  // above.
  const orvex::AccessNode* all = node_named(out, "All (25f)");
  ASSERT_NE(all, nullptr);
  f.headless.move_to(all->bounds.center());
  f.frame(draw, size);
  f.headless.click(all->bounds.center());
  f.frame(draw, size);
  EXPECT_EQ(draft.gop_zoom, 25u);
  // The start has to go back from 1 to 0, as a window of 25 beginning at 1 would run past the last
  // unit.
  EXPECT_EQ(draft.gop_window_start, 0u);
  out = f.frame(draw, size);
  // With all units in view there is nowhere to page to, so both buttons are removed and not just
  // disabled.
  EXPECT_EQ(node_named(out, "Next"), nullptr);
  EXPECT_EQ(node_named(out, "Prev"), nullptr);
}

}  // namespace
}  // namespace korvane::ui::gop
