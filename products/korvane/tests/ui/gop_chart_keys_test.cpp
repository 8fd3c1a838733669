// The GOP chart from the keyboard, headless: on the GOP page Left and Right step the selection one
// unit, Home and End go to the first and the last, the window follows the selection and the
// chart's name tells the selected unit; on the overview's preview the keys move the selection and
// Space or Enter opens it on the GOP page, as a click on a bar does.
#include <gtest/gtest.h>

#include <algorithm>

#include "domain/samples/sample_sessions.hpp"
#include "services/i18n/app_catalog.hpp"
#include "ui/gop/chart_layout.hpp"
#include "ui/gop/gop_chart.hpp"
#include "ui/gop/xray_figures.hpp"
#include "ui/gop/xray_page.hpp"
#include "ui/overview/page_context.hpp"
#include "ui/overview/telemetry_scope.hpp"
#include "widgets/widget_frame.hpp"

namespace korvane::ui {
namespace {

using orvex::Key;
using orvex::Vec2;
using orvex::testing::WidgetFrame;

TEST(GopChartKeys, StepsAndTheWindowThatShowsThem) {
  using gop::ChartKey;
  struct Case {
    ChartKey key;
    std::optional<std::size_t> selected;
    std::size_t target;
  };
  // 30 units, a window from unit 10.
  const Case cases[] = {
      {ChartKey::right, 4, 5},  {ChartKey::right, 29, 29},       {ChartKey::left, 4, 3}, {ChartKey::left, 0, 0},
      {ChartKey::home, 17, 0},  {ChartKey::end, 3, 29},          {ChartKey::right, std::nullopt, 10},
      {ChartKey::left, std::nullopt, 10}, {ChartKey::right, 80, 29},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(gop::key_target(c.key, c.selected, 30, 10), c.target) << int(c.key) << " from " << c.selected.value_or(999);
  }
  // A window of 24 from unit 12 keeps showing units 12 to 35 and moves as little as shows others.
  EXPECT_EQ(gop::start_showing(12, 24, 20), 12u);
  EXPECT_EQ(gop::start_showing(12, 24, 36), 13u);
  EXPECT_EQ(gop::start_showing(12, 24, 11), 11u);
  EXPECT_EQ(gop::start_showing(12, 24, 299), 276u);
  EXPECT_EQ(gop::start_showing(12, 24, 0), 0u);
}

orvex::i18n::Catalog english() { return services::i18n::app_catalog(orvex::i18n::Language::English); }

const orvex::AccessNode* chart_node(const orvex::FrameOutput& out) {
  for (const orvex::AccessNode* node : out.access_tree.nodes()) {
    if (node->role == orvex::AccessRole::chart) return node;
  }
  return nullptr;
}

TEST(GopChartKeys, GopPageStepsTheInspectorAndTheWindowFollows) {
  WidgetFrame f;
  const domain::StreamSession session = domain::samples::field_sample();
  const std::size_t n = session.access_units.size();
  ASSERT_GT(n, 25u);
  gop::XrayDraft draft;
  draft.gop_zoom = 16;
  draft.selected_frame = 3;
  gop::ActionList actions;
  const Vec2 size{1200, 900};
  f.headless.screen = size;
  const auto draw = [&](orvex::Ui& ui) { show_page(ui, gop::XrayView{session, english()}, draft, actions, nullptr); };
  orvex::FrameOutput out = f.frame(draw, size);
  const orvex::AccessNode* chart = chart_node(out);
  ASSERT_NE(chart, nullptr);
  const orvex::Id chart_id = chart->id;
  f.headless.ctx.request_focus(chart_id);
  const auto press = [&](Key key) {
    f.headless.key(key);
    out = f.frame(draw, size);
  };

  press(Key::ArrowRight);
  EXPECT_EQ(draft.selected_frame, 4u);
  ASSERT_NE(chart_node(out), nullptr);
  EXPECT_TRUE(chart_node(out)->label->starts_with("Frame #4 [")) << *chart_node(out)->label;
  press(Key::ArrowLeft);
  press(Key::ArrowLeft);
  EXPECT_EQ(draft.selected_frame, 2u);
  EXPECT_EQ(draft.gop_window_start, 0u);
  press(Key::End);
  EXPECT_EQ(draft.selected_frame, n - 1);
  EXPECT_EQ(draft.gop_window_start, n - 16) << "the window follows the selection";
  press(Key::ArrowRight);  // already the last
  EXPECT_EQ(draft.selected_frame, n - 1);
  press(Key::Space);
  EXPECT_EQ(draft.selected_frame, n - 1);
  press(Key::Home);
  EXPECT_EQ(draft.selected_frame, 0u);
  EXPECT_EQ(draft.gop_window_start, 0u);
  EXPECT_TRUE(actions.empty());

  // Without the focus the keys do nothing and the chart's name is its caption again.
  f.headless.ctx.surrender_focus(chart_id);
  press(Key::ArrowRight);
  EXPECT_EQ(draft.selected_frame, 0u);
  EXPECT_TRUE(chart_node(out)->label->starts_with("Showing frames #0..#15")) << *chart_node(out)->label;
}

TEST(GopChartKeys, PreviewMovesTheSelectionAndEnterOpensTheGopPage) {
  WidgetFrame f;
  const domain::StreamSession session = domain::samples::field_sample();
  overview::OverviewDraft draft;
  draft.selected_access_unit = 5;
  overview::ActionList actions;
  const Vec2 size{600, 420};
  const auto draw = [&](orvex::Ui& ui) {
    actions.clear();
    overview::show_scope_and_gop_column(ui, overview::page_texts(orvex::i18n::Language::English), session, draft, actions,
                                        gop::paint_gop_chart);
  };
  orvex::FrameOutput out = f.frame(draw, size);
  ASSERT_NE(chart_node(out), nullptr);
  f.headless.ctx.request_focus(chart_node(out)->id);
  f.headless.key(Key::ArrowRight);
  f.frame(draw, size);
  EXPECT_EQ(draft.selected_access_unit, 6u);
  EXPECT_TRUE(actions.empty()) << "a step stays on the overview";
  f.headless.key(Key::Enter);
  f.frame(draw, size);
  EXPECT_EQ(draft.selected_access_unit, 6u);
  ASSERT_EQ(actions.size(), 1u);
  ASSERT_TRUE(std::holds_alternative<overview::action::SelectTab>(actions[0]));
  EXPECT_EQ(std::get<overview::action::SelectTab>(actions[0]).tab, overview::Tab::GopXray);
}

}  // namespace
}  // namespace korvane::ui
