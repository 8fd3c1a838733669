// The findings list, the recipe selection and copy, and the empty state's buttons.
#include <gtest/gtest.h>

#include "ui/overview/empty_state.hpp"
#include "ui/overview/findings_recipes.hpp"
#include "model/app.hpp"

namespace korvane::ui::overview {
namespace {

using orvex::ButtonVariant;
using orvex::Tone;

TEST(Findings, FirstFiveOnly) {
  // The ids follow the position, so the checks below show that the first five are kept in their
  // order and that nothing is sorted.
  std::vector<domain::DiagnosticFinding> seven(7);
  for (std::size_t i = 0; i < seven.size(); ++i) seven[i].id = "f" + std::to_string(i);
  const auto shown = shown_findings(seven);
  ASSERT_EQ(shown.size(), 5u);
  EXPECT_EQ(shown.front().id, "f0");
  EXPECT_EQ(shown.back().id, "f4");
  EXPECT_EQ(shown_findings(std::span(seven).first(2)).size(), 2u);
  EXPECT_TRUE(shown_findings({}).empty());
  // The list gets 62 less than the height given, 280 − 62 = 218, but at least 120: for 100 the sum
  // would be 38.
  EXPECT_FLOAT_EQ(findings_scroll_height(280), 218);
  EXPECT_FLOAT_EQ(findings_scroll_height(100), 120);
}

TEST(Findings, BadgeTones) {
  EXPECT_EQ(finding_tone(domain::Severity::Error), Tone::danger);
  EXPECT_EQ(finding_tone(domain::Severity::Warning), Tone::warning);
  EXPECT_EQ(finding_tone(domain::Severity::Info), Tone::neutral);
  EXPECT_EQ(finding_tone(domain::Severity::Ok), Tone::success);
}

TEST(Recipes, SelectionIsClampedWhenRead) {
  // A selection can outlive a longer list. Index 9 of 5 recipes reads as the last one, 4; with no
  // recipes there is no valid index, hence no value.
  EXPECT_EQ(shown_recipe(9, 5), 4u);
  EXPECT_EQ(shown_recipe(2, 5), 2u);
  EXPECT_EQ(shown_recipe(0, 0), std::nullopt);
}

TEST(Recipes, CopyCommandLabelAndText) {
  const backend::exports::VerificationRecipe recipe{"FFmpeg", "Pull 10 s", "ffmpeg -rtsp_transport tcp -i \"rtsp://x\" -t 10 -f null -",
                                                    "Decodes"};
  // The label is the recipe's first field, "FFmpeg", followed by "command"; the command itself is
  // copied unchanged, with its quotes.
  const action::CopyText copy = copy_command_action(recipe);
  EXPECT_EQ(copy.label, "FFmpeg command");
  EXPECT_EQ(copy.text, recipe.command);
}

TEST(EmptyState, ButtonsFollowTheUrlField) {
  struct Case {
    const char* url;
    const char* first;
    std::uint8_t icon;
  };
  // A field holding just blanks counts as empty, so the first button leads to the wall. Any other
  // text turns it into the probe button, while the other two stay as they are.
  const Case cases[] = {{"", "tab.wall", 202}, {"   \t", "tab.wall", 202}, {" rtsp://127.0.0.1/x ", "startup.probe_now", 104}};
  for (const Case& c : cases) {
    const auto buttons = empty_state_buttons(c.url);
    EXPECT_EQ(buttons[0], (EmptyStateButton{c.first, ButtonVariant::Primary, c.icon})) << c.url;
    EXPECT_EQ(buttons[1], (EmptyStateButton{"bar.open", ButtonVariant::Secondary, 51}));
    EXPECT_EQ(buttons[2], (EmptyStateButton{"menu.load_sample", ButtonVariant::Ghost, 177}));
    OverviewDraft draft;
    draft.url = c.url;
    // The index is the button's position in `empty_state_buttons`, so the two functions must keep
    // the same order.
    EXPECT_TRUE(std::holds_alternative<action::OpenCaptureDialog>(empty_state_action(1, draft)));
    EXPECT_TRUE(std::holds_alternative<action::LoadSample>(empty_state_action(2, draft)));
  }
  OverviewDraft draft;
  draft.url = "   ";
  const OverviewAction wall = empty_state_action(0, draft);
  ASSERT_TRUE(std::holds_alternative<action::SelectTab>(wall));
  EXPECT_EQ(std::get<action::SelectTab>(wall).tab, Tab::LiveWall);
  // The page only asks; the dispatcher builds the request from the committed connection fields:
  // trimmed URL and user name, the password as typed.
  draft.url = " rtsp://127.0.0.1:8554/h264 ";
  draft.username = " admin ";
  draft.password = " canary ";
  const OverviewAction probe = empty_state_action(0, draft);
  ASSERT_TRUE(std::holds_alternative<action::StartProbe>(probe));
  // The raw fields are handed over with their blanks, which shows that the trimming happens in
  // `probe_request`. Blanks around a password may belong to it, so they have to survive.
  model::WorkspaceState working;
  working.url = draft.url;
  working.username = draft.username;
  working.password = draft.password;
  const model::ProbeRequest request = model::App::probe_request(working);
  EXPECT_EQ(request.url, "rtsp://127.0.0.1:8554/h264");
  EXPECT_EQ(request.username, "admin");
  EXPECT_EQ(request.password, " canary ");
}

TEST(EmptyState, SharedButtonWidth) {
  struct Case {
    std::vector<float> labels;
    bool comfortable;
    float available;
    float row, w, offset, height;
  };
  // Three buttons share one width, with 10 between them. It starts from the widest label plus
  // padding, 38.5 or 46 when comfortable, and is at least 140 if the row has room. The row is at
  // least 340 wide. The group is centred: 3 × 140 + 20 = 440 of 1200. In the first case rounding
  // up makes 3 × 107 + 20 = 341, one more than the row, so the offset stops at 0.
  const Case cases[] = {
      {{200, 60, 90}, false, 300, 340, 107, 0, 24},       // max((340 − 20) / 3, 100) rounded up
      {{40, 60, 90}, false, 1200, 1200, 140, (1200 - 440) / 2.0f, 24},  // the 140 floor
      {{120, 60, 90}, true, 1200, 1200, 166, (1200 - 518) / 2.0f, 28},  // 120 + 46
      {{110, 60, 90}, false, 1200, 1200, 149, (1200 - 467) / 2.0f, 24},  // ceil(110 + 38.5)
  };
  for (const Case& c : cases) {
    const ButtonRow r = empty_state_row(c.labels, c.comfortable, c.available);
    EXPECT_FLOAT_EQ(r.row_width, c.row);
    EXPECT_FLOAT_EQ(r.button_width, c.w);
    EXPECT_FLOAT_EQ(r.group_offset, c.offset);
    EXPECT_FLOAT_EQ(r.row_height, c.height);
  }
  EXPECT_FLOAT_EQ(empty_state_label_size(true), 13);
  EXPECT_FLOAT_EQ(empty_state_label_size(false), 12);
}

}  // namespace
}  // namespace korvane::ui::overview
