// The overview's cards driven headless as a person would: a pointer moved onto a ladder row,
// a GOP bar or the Watch button and clicked, then the draft and the queued actions checked.
#include <gtest/gtest.h>

#include <algorithm>

#include "domain/samples/sample_sessions.hpp"
#include "ui/overview/page_context.hpp"
#include "theme/theme.hpp"
#include "ui/gop/chart_layout.hpp"
#include "ui/gop/gop_chart.hpp"
#include "ui/overview/handshake_ladder.hpp"
#include "ui/overview/root_cause.hpp"
#include "ui/overview/telemetry_scope.hpp"
#include "support/view_fixture.hpp"
#include "widgets/widget_frame.hpp"

namespace korvane::ui::overview {
namespace {

using orvex::Rect;
using orvex::Vec2;
using orvex::testing::WidgetFrame;

// Finds widgets by the start of their accessibility label, since the rest of a label may carry
// changing data. The first match wins and null means none, so a test asserts the result before
// using it where the widget must exist. Read the node while its frame output is still held.
const orvex::AccessNode* node_starting_with(const orvex::FrameOutput& out, std::string_view prefix) {
  for (const orvex::AccessNode* node : out.access_tree.nodes()) {
    if (node->label && node->label->starts_with(prefix)) return node;
  }
  return nullptr;
}

// Counts by variant alternative, so a test can tell one action of the wanted type from one action
// of another type.
template <typename T>
std::size_t count_of(const ActionList& actions) {
  return std::size_t(std::count_if(actions.begin(), actions.end(), [](const OverviewAction& a) { return std::holds_alternative<T>(a); }));
}

TEST(OverviewClicks, LadderRowSelectsItsMessageAndOpensTheWireLab) {
  WidgetFrame f;
  const domain::StreamSession session = domain::samples::field_sample();
  OverviewDraft draft;
  ActionList actions;
  // The list is cleared at the start of each draw, so after a frame it holds what that frame
  // queued and nothing older.
  const auto draw = [&](orvex::Ui& ui) {
    actions.clear();
    show_ladder_card(ui, page_texts(orvex::i18n::Language::English), session, draft.selected_message, actions);
  };
  // The first frame has no input. It lays the card out so that the row's bounds can be read from
  // the access tree.
  orvex::FrameOutput out = f.frame(draw, {520, 400});
  const orvex::AccessNode* row = node_starting_with(out, "DESCRIBE (Auth)");
  ASSERT_NE(row, nullptr);
  EXPECT_FLOAT_EQ(row->bounds.height(), 33.5f);
  // The value is an optional, so comparing with false also proves that the row reports a selection
  // state at all.
  EXPECT_EQ(row->toggled, false);
  const Vec2 target = row->bounds.center();
  // The pointer move gets a frame of its own before the click, and the frame after the click is
  // the one that handles it.
  f.headless.move_to(target);
  f.frame(draw, {520, 400});
  f.headless.click(target);
  f.frame(draw, {520, 400});
  // The draft keeps the id of the message behind the step, which the Wire Lab tab can then show.
  EXPECT_EQ(draft.selected_message, "rtsp-6");
  ASSERT_EQ(actions.size(), 1u);
  ASSERT_TRUE(std::holds_alternative<action::SelectTab>(actions[0]));
  EXPECT_EQ(std::get<action::SelectTab>(actions[0]).tab, Tab::WireLab);

  // The row now shows as selected; a row without a message changes nothing.
  out = f.frame(draw, {520, 400});
  EXPECT_EQ(node_starting_with(out, "DESCRIBE (Auth)")->toggled, true);
  const Vec2 first_rtp = node_starting_with(out, "First RTP")->bounds.center();
  f.headless.click(first_rtp);
  f.frame(draw, {520, 400});
  EXPECT_EQ(draft.selected_message, "rtsp-6");
  // The earlier tab change was cleared by the draw, so an empty list means that this click queued
  // nothing.
  EXPECT_TRUE(actions.empty());
}

TEST(OverviewClicks, GopBarSelectsItsUnitAndOpensTheGopTab) {
  WidgetFrame f;
  const domain::StreamSession session = domain::samples::field_sample();
  // The test aims at the third unit, so the sample must hold enough of them for the index to be
  // valid.
  ASSERT_GE(session.access_units.size(), 4u);
  OverviewDraft draft;
  ActionList actions;
  const Vec2 size{600, 420};
  const auto draw = [&](orvex::Ui& ui) {
    actions.clear();
    show_scope_and_gop_column(ui, page_texts(orvex::i18n::Language::English), session, draft, actions, gop::paint_gop_chart);
  };
  f.frame(draw, size);
  // The GOP chart is the 100-point-high chart background.
  const orvex::Color background = ui::gop::gop_colors(true).background;
  std::optional<Rect> chart;
  // The chart is recognised by its fill and its exact height, because other rectangles may share
  // one of the two. A change to either in the chart needs a change here.
  for (const auto& r : f.shapes_of<orvex::RectShape>()) {
    if (r.fill == background && r.rect.height() == 100) chart = r.rect;
  }
  ASSERT_TRUE(chart);
  const ui::gop::Plot plot = ui::gop::plot_area(*chart);
  const std::size_t n = session.access_units.size();
  // Offset 2 is the third bar. The byte arguments affect the bar's height alone, so any values do
  // here, and the click uses the middle of the slot.
  const ui::gop::Column third = ui::gop::column(plot, n, 2, 1, 1);
  // Two points above the plot's bottom is inside even the smallest bar, which is 5 points high.
  const Vec2 target{(third.sx0 + third.sx1) / 2, plot.bottom - 2};
  f.headless.move_to(target);
  f.frame(draw, size);
  f.headless.click(target);
  f.frame(draw, size);
  // The draft stores the unit's own index and not its position in the list.
  EXPECT_EQ(draft.selected_access_unit, std::size_t(session.access_units[2].index));
  ASSERT_EQ(actions.size(), 1u);
  ASSERT_TRUE(std::holds_alternative<action::SelectTab>(actions[0]));
  EXPECT_EQ(std::get<action::SelectTab>(actions[0]).tab, Tab::GopXray);

  // The selected bar is outlined, 2 points outside, white in the dark theme.
  f.frame(draw, size);
  // The click changed the draft during the previous frame, so the outline is looked for in the
  // shapes of one more frame.
  bool outlined = false;
  for (const auto& r : f.shapes_of<orvex::RectShape>()) {
    // Width, stroke kind and colour are tested together so that another outline in the column does
    // not count as the selection.
    outlined = outlined || (r.stroke.width == 2 && r.stroke_kind == orvex::StrokeKind::outside && r.stroke.color == orvex::Color::white());
  }
  EXPECT_TRUE(outlined);
}

TEST(OverviewClicks, WatchQueuesOneAddCameraWithTheTypedCredentials) {
  WidgetFrame f;
  domain::StreamSession session = domain::samples::field_sample();
  // The URL and the transport in the expected request come from this source. It is set before the
  // fixture is built from the session.
  session.source.value = domain::ProbeSource::LiveRtsp{"rtsp://127.0.0.1:8554/cam", domain::TransportPreference::Udp, "", {}};
  const testing::ViewFixture fixture(session);
  OverviewDraft draft;
  // The credentials are put in the draft, as if typed by the user, and have to reach the request
  // from there.
  draft.username = "viewer";
  draft.password = "canary-Pa55word";
  ActionList actions;
  const OverviewView view = fixture.overview_view();
  const auto draw = [&](orvex::Ui& ui) {
    actions.clear();
    show_root_cause_card(ui, page_texts(orvex::i18n::Language::English), view, draft, actions);
  };
  orvex::FrameOutput out = f.frame(draw, {900, 200});
  const orvex::AccessNode* watch = node_starting_with(out, "Watch");
  ASSERT_NE(watch, nullptr);
  EXPECT_EQ(node_starting_with(out, "A/B Compare"), nullptr);  // no baseline pinned
  f.headless.move_to(watch->bounds.center());
  f.frame(draw, {900, 200});
  f.headless.click(watch->bounds.center());
  f.frame(draw, {900, 200});
  // Exactly one action may come from one click, since a second would add the camera twice.
  ASSERT_EQ(actions.size(), 1u);
  ASSERT_EQ(count_of<action::AddCamera>(actions), 1u);
  const AddCameraRequest& request = std::get<action::AddCamera>(actions[0]).request;
  // The card supplies neither a name nor a vendor, so these stay empty and unset, while watch_now
  // asks for the camera to be watched at once.
  EXPECT_EQ(request.name, "");
  EXPECT_EQ(request.url, "rtsp://127.0.0.1:8554/cam");
  EXPECT_EQ(request.username, "viewer");
  EXPECT_EQ(request.password, "canary-Pa55word");
  EXPECT_EQ(request.vendor, std::nullopt);
  EXPECT_TRUE(request.watch_now);
  EXPECT_EQ(request.transport, domain::TransportPreference::Udp);
}

TEST(OverviewClicks, ActionBarButtonsByState) {
  using B = BarButton;
  // The first flag adds Compare between the two fixed buttons and the second adds Watch at the
  // end. The order is part of the check.
  EXPECT_EQ(action_bar_buttons(false, false), (std::vector<B>{B::CopySummary, B::PinBaseline}));
  EXPECT_EQ(action_bar_buttons(true, false), (std::vector<B>{B::CopySummary, B::Compare, B::PinBaseline}));
  EXPECT_EQ(action_bar_buttons(true, true), (std::vector<B>{B::CopySummary, B::Compare, B::PinBaseline, B::Watch}));
  OverviewDraft draft;
  ActionList actions;
  // Compare changes the draft and queues nothing. These three buttons need no camera request, so
  // none is passed.
  apply_bar_click(B::Compare, std::nullopt, draft, actions);
  EXPECT_EQ(draft.open_dialog, OpenDialog::Compare);
  EXPECT_TRUE(actions.empty());
  apply_bar_click(B::CopySummary, std::nullopt, draft, actions);
  apply_bar_click(B::PinBaseline, std::nullopt, draft, actions);
  // The two other buttons queue one action each, in the order they were clicked.
  ASSERT_EQ(actions.size(), 2u);
  EXPECT_TRUE(std::holds_alternative<action::CopySummary>(actions[0]));
  EXPECT_TRUE(std::holds_alternative<action::PinBaselineA>(actions[1]));
}

TEST(OverviewClicks, VerdictColours) {
  const orvex::Theme dark = orvex::Theme::dark_theme();
  const PagePalette p = kit::page_palette(true);
  EXPECT_EQ(verdict_tone(domain::Severity::Info), orvex::Tone::accent);
  // Info takes the theme's accent, and the other severities take the palette's colours, which
  // differ between dark and light.
  EXPECT_EQ(stripe_color(domain::Severity::Info, dark, p), dark.accent);
  EXPECT_EQ(stripe_color(domain::Severity::Error, dark, p), orvex::Color::from_hex(0xF87171));
  EXPECT_EQ(stripe_color(domain::Severity::Warning, orvex::Theme::light_theme(), kit::page_palette(false)),
            orvex::Color::from_hex(0xD97706));
  EXPECT_EQ(stripe_color(domain::Severity::Ok, dark, p), orvex::Color::from_hex(0x34D399));
  // The stripe sits 1 point in from the left and 6 from the top and bottom and is 4 wide, so a
  // card 100 high gets 100 - 12 = 88.
  EXPECT_EQ(stripe_rect(Rect::from_min_size({10, 20}, {500, 100})), Rect::from_min_size({11, 26}, {4, 88}));
  // A card 10 high would leave -2, so the height is held at 8.
  EXPECT_FLOAT_EQ(stripe_rect(Rect::from_min_size({0, 0}, {500, 10})).height(), 8);
  // TCP alone gives green, neither transport gives red, and UDP alone gives the muted text colour.
  domain::DualTransportSummary dual;
  dual.tcp_ok = true;
  EXPECT_EQ(recommendation_color(dual, dark, p), p.green);
  dual.tcp_ok = false;
  EXPECT_EQ(recommendation_color(dual, dark, p), p.red);
  dual.udp_ok = true;
  EXPECT_EQ(recommendation_color(dual, dark, p), dark.text_muted);
}

// The GOP chart takes the keyboard focus: it shows it with a ring (in place of its border) when
// Tab brought it, and shows none after a click. (The ladder's steps paint inside a scroll area,
// which the recording painter does not see; the window test looks at their ring.)
TEST(OverviewFocusRings, GopChartShowsAKeyboardFocusOnly) {
  const domain::StreamSession session = domain::samples::field_sample();
  WidgetFrame f;
  OverviewDraft draft;
  ActionList actions;
  const Vec2 size{600, 420};
  // The actions are not cleared here, as this test looks at painted shapes and focus and not at
  // what was queued.
  const auto draw = [&](orvex::Ui& ui) {
    show_scope_and_gop_column(ui, page_texts(orvex::i18n::Language::English), session, draft, actions, gop::paint_gop_chart);
  };
  // The ring must match the chart's bounds and the stroke exactly, which keeps the plain border
  // and rings on other widgets from counting. It reads the shapes of the latest frame.
  const auto ringed = [&](const Rect& bounds) {
    const auto rects = f.shapes_of<orvex::RectShape>();
    return std::any_of(rects.begin(), rects.end(), [&](const orvex::RectShape& r) {
      return r.rect == bounds && r.stroke == orvex::Stroke{1.5f, f.theme().accent};
    });
  };
  const orvex::FrameOutput out = f.frame(draw, size);
  const orvex::AccessNode* chart = node_starting_with(out, "Showing frames");
  ASSERT_NE(chart, nullptr);
  // The id and bounds are taken once and reused over the later frames, which works as long as the
  // layout stays the same.
  const orvex::Id id = chart->id;
  const Rect bounds = chart->bounds;
  EXPECT_FALSE(ringed(bounds));
  // Tab is pressed until the chart has the focus, so widgets placed before it do not matter. The
  // limit of 40 ends the loop if the focus does not arrive, and the assertion after it then fails.
  for (int i = 0; i < 40 && f.headless.ctx.focused_id() != id; ++i) {
    f.headless.key(orvex::Key::Tab);
    f.frame(draw, size);
  }
  ASSERT_EQ(f.headless.ctx.focused_id(), id);
  f.frame(draw, size);
  EXPECT_TRUE(ringed(bounds));

  f.headless.key(orvex::Key::Escape);
  f.frame(draw, size);
  f.headless.click(bounds.center());
  f.frame(draw, size);
  f.frame(draw, size);
  // The chart has to hold the focus after the click as well, or the missing ring would prove
  // nothing.
  ASSERT_EQ(f.headless.ctx.focused_id(), id);
  EXPECT_FALSE(ringed(bounds));
}

}  // namespace
}  // namespace korvane::ui::overview
