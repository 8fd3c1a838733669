// The A/B compare dialog driven headless through the shell's adapter: how it closes, what its
// buttons queue, and its three states (no session, no baseline, both).
#include <gtest/gtest.h>

#include "domain/samples/sample_sessions.hpp"
#include "support/view_fixture.hpp"
#include "theme/theme.hpp"
#include "toolkit/headless.hpp"
#include "services/i18n/app_catalog.hpp"
#include "ui/compare/compare_dialog.hpp"
#include "ui/shell/pages/compare_adapter.hpp"

namespace korvane::ui::compare {
namespace {

using orvex::Vec2;
using model::OpenDialog;
using model::UiAction;
namespace action = model::action;

// Draws the dialog frame by frame from a view of `fixture_`, with `draft_` and `actions_` as the
// places where it answers. `draft_.open_dialog` works both ways: it makes the dialog appear and is
// where closing shows. Queued actions are collected but not carried out, so a click on Clear
// Baseline leaves the fixture's baseline in place.
class CompareDialog : public ::testing::Test {
 protected:
  explicit CompareDialog(domain::StreamSession session = domain::samples::field_sample()) : fixture_(std::move(session)) {}

  void SetUp() override {
    orvex::theme::install(orvex::Theme::dark_theme(), h_.ctx);
    h_.screen = {1280, 900};
    draft_.open_dialog = OpenDialog::Compare;
  }

  // Runs frames until the dialog has settled; returns the last frame's output.
  orvex::FrameOutput frames(int n = 3) {
    // Each pass clears `actions_`, so the actions left afterwards are those of the last frame as
    // well.
    orvex::FrameOutput out;
    for (int i = 0; i < n; ++i) out = frame();
    return out;
  }

  // Input queued on `h_` beforehand is handled by this frame. Clearing first means `actions_`
  // holds what this one frame queued. Once the dialog has closed, the frame draws nothing.
  orvex::FrameOutput frame() {
    actions_.clear();
    const model::WorkspaceView view = fixture_.view();
    return h_.frame([&](orvex::Ui& root) {
      if (draft_.open_dialog == OpenDialog::Compare) shell::pages::compare_dialog()(root.ctx(), view, draft_, actions_);
    });
  }

  // Matches the whole label exactly. With `last` the search runs to the end of the tree and keeps
  // the latest match, which tells apart two controls with the same label. The result points to a
  // node of `out`, so keep `out` while using it.
  static const orvex::AccessNode* find(const orvex::FrameOutput& out, std::string_view label, bool last = false) {
    const orvex::AccessNode* found = nullptr;
    for (const orvex::AccessNode* node : out.access_tree.nodes()) {
      if (node->label && *node->label == label) {
        found = node;
        if (!last) return found;
      }
    }
    return found;
  }

  // Moves onto the labelled control, then clicks it; returns the actions of the click's frame.
  std::vector<UiAction> click(std::string_view label, bool last = false) {
    // The control's position is read from a drawn frame, so the dialog has to be laid out before
    // the pointer can be aimed.
    const orvex::FrameOutput out = frames(2);
    const orvex::AccessNode* node = find(out, label, last);
    // A missing label fails the test here, so the empty list returned next can't pass for a
    // control that queued nothing. ASSERT_NE is not usable in a function that returns a value.
    EXPECT_NE(node, nullptr) << label;
    if (node == nullptr) return {};
    h_.move_to(node->bounds.center());
    // The pointer's arrival gets a frame of its own, so the control is already hovered when the
    // click comes.
    frame();
    h_.click(node->bounds.center());
    frame();
    return actions_;
  }

  orvex::testing::Headless h_{orvex::ContextOptions{true}};
  ui::overview::testing::ViewFixture fixture_;
  model::WorkspaceState draft_;
  std::vector<UiAction> actions_;
};

// The same dialog over an empty session, for the state in which there is nothing to pin or
// compare.
class CompareDialogEmpty : public CompareDialog {
 protected:
  CompareDialogEmpty() : CompareDialog(domain::StreamSession::empty()) {}
};

TEST_F(CompareDialog, EscapeCloses) {
  frames();
  h_.key(orvex::Key::Escape);
  frame();
  EXPECT_EQ(draft_.open_dialog, OpenDialog::None);
  // Closing is written straight to the draft and queues no action.
  EXPECT_TRUE(actions_.empty());
}

TEST_F(CompareDialog, ScrimClickCloses) {
  frames();
  // On a screen of 1280 by 900 this point is in the corner, outside the dialog.
  h_.move_to({6, 6});
  frame();
  h_.click({6, 6});
  frame();
  EXPECT_EQ(draft_.open_dialog, OpenDialog::None);
}

TEST_F(CompareDialog, HeaderAndFooterCloseButtonsClose) {
  // The header's close button comes first in the tree, the footer's Close last.
  for (const bool footer : {false, true}) {
    // The pass before has closed the dialog, so it is opened again for the other button.
    draft_.open_dialog = OpenDialog::Compare;
    EXPECT_TRUE(click("Close", footer).empty());
    EXPECT_EQ(draft_.open_dialog, OpenDialog::None) << footer;
  }
}

TEST_F(CompareDialog, ButtonsQueueTheirActionsAndKeepItOpen) {
  // Without a baseline the copy and clear buttons are not in the tree at all.
  fixture_.set_baseline(domain::samples::baseline_sample());
  std::vector<UiAction> queued = click("Copy A/B Diff");
  ASSERT_EQ(queued.size(), 1u);
  ASSERT_TRUE(std::holds_alternative<action::CopyText>(queued[0]));
  EXPECT_EQ(std::get<action::CopyText>(queued[0]).label, "Copy A/B Diff");
  // The copied text is compared with what `diff_markdown` makes of the same comparison; its exact
  // layout is checked in the figures tests.
  EXPECT_EQ(std::get<action::CopyText>(queued[0]).text, diff_markdown(services::i18n::app_catalog(orvex::i18n::Language::English), *fixture_.comparison));
  EXPECT_EQ(draft_.open_dialog, OpenDialog::Compare);

  queued = click("Pin Baseline A");
  ASSERT_EQ(queued.size(), 1u);
  EXPECT_TRUE(std::holds_alternative<action::PinBaselineA>(queued[0]));
  queued = click("Clear Baseline");
  ASSERT_EQ(queued.size(), 1u);
  EXPECT_TRUE(std::holds_alternative<action::ClearBaseline>(queued[0]));
  // Swap needs a baseline. It is still enabled after the click on Clear Baseline because that
  // action was queued and not applied.
  queued = click("Swap A / B");
  ASSERT_EQ(queued.size(), 1u);
  EXPECT_TRUE(std::holds_alternative<action::SwapAB>(queued[0]));
  EXPECT_EQ(draft_.open_dialog, OpenDialog::Compare);
}

TEST_F(CompareDialog, FooterRequestsBecomeActionsInTheirOrder) {
  // The page's own actions, before the shell maps them.
  namespace action = compare::action;
  ActionList queued;
  // The third flag is off and adds nothing, so four fields give three actions: pin, clear, then
  // the copy with its text.
  push_footer_actions(FooterRequests{true, true, false, "diff"}, services::i18n::app_catalog(orvex::i18n::Language::English), queued);
  ASSERT_EQ(queued.size(), 3u);
  EXPECT_TRUE(std::holds_alternative<action::PinBaselineA>(queued[0]));
  EXPECT_TRUE(std::holds_alternative<action::ClearBaseline>(queued[1]));
  EXPECT_EQ(std::get<action::CopyText>(queued[2]).text, "diff");
}

TEST_F(CompareDialog, SessionWithoutBaseline) {
  const orvex::FrameOutput out = frames();
  const orvex::AccessNode* pin = find(out, "Pin Baseline A");
  ASSERT_NE(pin, nullptr);
  EXPECT_FALSE(pin->disabled);
  const orvex::AccessNode* swap = find(out, "Swap A / B");
  ASSERT_NE(swap, nullptr);
  // Swap stays visible but disabled without a baseline, while the buttons for clearing and copying
  // are left out.
  EXPECT_TRUE(swap->disabled);
  EXPECT_EQ(find(out, "Open PCAP"), nullptr);
  EXPECT_EQ(find(out, "Clear Baseline"), nullptr);
  EXPECT_EQ(find(out, "Copy A/B Diff"), nullptr);
  // The disabled button is still found and clicked, and the click has to queue nothing.
  EXPECT_TRUE(click("Swap A / B").empty());
}

TEST_F(CompareDialog, SessionWithBaseline) {
  fixture_.set_baseline(domain::samples::baseline_sample());
  const orvex::FrameOutput out = frames();
  EXPECT_NE(find(out, "Clear Baseline"), nullptr);
  EXPECT_NE(find(out, "Copy A/B Diff"), nullptr);
  EXPECT_FALSE(find(out, "Swap A / B")->disabled);
}

// Ten rows of 22 in a body of 219: the last row's separator is the table's bottom border, so
// all ten show and a wheel step over them scrolls nothing.
TEST_F(CompareDialog, TenDiffRowsFitWithoutScrolling) {
  fixture_.set_baseline(domain::samples::baseline_sample());
  const orvex::FrameOutput before = frames();
  const orvex::AccessNode* first = find(before, "Row 1");
  const orvex::AccessNode* last = find(before, "Row 10");
  ASSERT_NE(first, nullptr);
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(find(before, "Row 11"), nullptr);
  // Ten rows have nine steps between their tops: 9 × 22 = 198.
  EXPECT_FLOAT_EQ(last->bounds.top() - first->bounds.top(), 9 * 22.0f);
  const orvex::Rect first_rect = first->bounds;
  const orvex::Rect last_rect = last->bounds;
  // A wheel step acts on what is under the pointer, so the pointer is placed over the rows first.
  h_.move_to(last_rect.center());
  frame();
  // Three steps of 40 make 120, far more than the one point by which 10 × 22 = 220 exceeds the
  // body of 219. Even that small overflow would move the rows and fail the comparison below.
  for (int i = 0; i < 3; ++i) {
    h_.pending.push_back(orvex::WheelEvent{{0, -40}, {}});
    frame();
  }
  const orvex::FrameOutput after = frames(2);
  ASSERT_NE(find(after, "Row 1"), nullptr);
  EXPECT_EQ(find(after, "Row 1")->bounds, first_rect);
  EXPECT_EQ(find(after, "Row 10")->bounds, last_rect);
}

TEST_F(CompareDialogEmpty, NoSessionNoBaseline) {
  const orvex::FrameOutput out = frames();
  // With no session there is nothing to pin, so both buttons are disabled and the two ways to load
  // a trace appear instead.
  EXPECT_TRUE(find(out, "Pin Baseline A")->disabled);
  EXPECT_TRUE(find(out, "Swap A / B")->disabled);
  EXPECT_NE(find(out, "Open PCAP"), nullptr);
  EXPECT_NE(find(out, "Load Example Trace"), nullptr);
  EXPECT_EQ(find(out, "Clear Baseline"), nullptr);
  EXPECT_TRUE(click("Pin Baseline A").empty());
  std::vector<UiAction> queued = click("Load Example Trace");
  ASSERT_EQ(queued.size(), 1u);
  EXPECT_TRUE(std::holds_alternative<action::LoadSample>(queued[0]));
  // This button is still there after the click on Load Example Trace, since the queued action
  // loaded nothing into the fixture.
  queued = click("Open PCAP");
  ASSERT_EQ(queued.size(), 1u);
  EXPECT_TRUE(std::holds_alternative<action::OpenCaptureDialog>(queued[0]));
}

}  // namespace
}  // namespace korvane::ui::compare
