/*
 * Checks the modal dialog on two levels: pure geometry and colour functions against fixed numbers,
 * and whole dialogs drawn through a headless frame. In most frame tests a small caller object
 * shows the dialog, keeps its response and stops showing it once it reports closing. Input is
 * queued on the headless context and takes effect when the next frame is drawn, so the order of
 * queueing and drawing is the timing under test. A dialog needs one drawn frame before Escape or
 * the scrim can close it, which is why idle frames come before many of the inputs.
 */
#include "components/label/label.hpp"
#include "components/modal/card.hpp"
#include "components/modal/footer.hpp"
#include "components/modal/widget.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "theme/color_mix.hpp"
#include "toolkit/layers.hpp"
#include "widget_frame.hpp"

namespace korvane::orvex {
namespace {

using testing::WidgetFrame;

TEST(ModalGeometry, AvailableRectWidthAndHeight) {
  // The margin is a tenth of the screen, capped at 12 across and 8 down. 1280 × 800 reaches both
  // caps, while 100 × 60 gives 10 and 6.
  EXPECT_EQ(modal::available_rect(Rect::from_min_size({}, {1280, 800})), (Rect{{12, 8}, {1268, 792}}));
  EXPECT_EQ(modal::available_rect(Rect::from_min_size({}, {100, 60})), (Rect{{10, 6}, {90, 54}}));
  // The tenth gives margins of 2 and 1, leaving 16 × 8. The minimum size then pushes the far
  // corner to 2 + 32 and 1 + 32, past the screen edge.
  EXPECT_EQ(modal::available_rect(Rect::from_min_size({}, {20, 10})), (Rect{{2, 1}, {34, 33}}));  // at least 32 × 32
  struct Case {
    float wanted, available, width, content;
  };
  // The wanted width is raised to 180 and then limited by the available width, which wins when the
  // two conflict: 552 in 80 gives 80. NAN takes all the available width. The content is 36
  // narrower than the dialog, so 552 leaves 516.
  const Case widths[] = {{552, 1256, 552, 516}, {552, 80, 80, 44}, {120, 1256, 180, 144}, {NAN, 700, 700, 664},
                         {820, 1256, 820, 784}, {460, 100, 100, 64}};
  for (const Case& c : widths) {
    const float w = modal::dialog_width(c.wanted, c.available);
    EXPECT_EQ(w, c.width) << c.wanted << " in " << c.available;
    EXPECT_EQ(modal::content_width(w), c.content);
  }
  EXPECT_EQ(modal::max_height(std::nullopt, 784), 784);
  // A given height is raised to at least 120, but the available height still wins: the same 50
  // gives 48 when only 48 is available.
  EXPECT_EQ(modal::max_height(50.0f, 784), 120);
  EXPECT_EQ(modal::max_height(600.0f, 784), 600);
  EXPECT_EQ(modal::max_height(NAN, 784), 784);
  EXPECT_EQ(modal::max_height(std::nullopt, 48), 48);
  EXPECT_EQ(modal::max_height(50.0f, 48), 48);
}

TEST(ModalGeometry, ScrimShadowHeaderBodyAndFooter) {
  EXPECT_EQ(modal::scrim_alpha(true), 156);
  EXPECT_EQ(modal::scrim_alpha(false), 88);
  EXPECT_EQ(modal::shadow(true), (Shadow{{0, 18}, 44, 0, Color::from_rgba_unmultiplied(0, 0, 0, 168)}));
  EXPECT_EQ(modal::shadow(false), (Shadow{{0, 14}, 36, 0, Color::from_rgba_unmultiplied(0, 0, 0, 36)}));
  // The first flag costs 44 and the second 54: 520 without either, 476 with the first, 422 with
  // both. At width 60 the remainder would be negative, so the floor of 32 applies.
  EXPECT_EQ(modal::text_column_width(552, 8, true, false), 476);
  EXPECT_EQ(modal::text_column_width(552, 8, true, true), 422);
  EXPECT_EQ(modal::text_column_width(552, 8, false, false), 520);
  EXPECT_EQ(modal::text_column_width(60, 8, true, true), 32);
  EXPECT_EQ(modal::body_max_height(600, 60, 64, true), 445);
  EXPECT_EQ(modal::body_max_height(600, 60, 0, false), 505);
  // 60 and 64 together already exceed 100, so the result stops at zero instead of going negative.
  EXPECT_EQ(modal::body_max_height(100, 60, 64, true), 0);
  // One is added to the measured height and the result is kept at 64 or more: 52 + 1 is raised to
  // 64, while 84 + 1 stays 85.
  EXPECT_EQ(modal::stored_footer_height(52), 64);
  EXPECT_EQ(modal::stored_footer_height(84), 85);
  for (const Theme& theme : {Theme::dark_theme(), Theme::light_theme()}) {
    EXPECT_EQ(modal::tile_fill(theme, 0), modal::tile_fill(theme, 1));
    EXPECT_EQ(modal::tile_fill(theme, 4), color::lerp(theme.surface, theme.danger, theme.dark ? 0.16f : 0.11f));
    EXPECT_EQ(modal::tile_tone_color(theme, 2), theme.success);
    EXPECT_EQ(modal::tile_tone_color(theme, 3), theme.warning);
  }
}

// A dialog shown every frame while `open`; closing clears `open` as a caller does.
struct Dialog {
  Modal options{.id = Id::from_name("preferences-dialog"), .title = "Preferences", .close_label = "Close",
                .subtitle = "Probe and display", .width = 552.0f, .show_close = true, .close_on_scrim_click = true,
                .close_on_escape = true, .measure_first_frame = true};
  bool open = true;
  bool with_footer = true;
  float footer_content = 28.0f;
  float body_height = 200.0f;
  ModalResponse last;
  int closes = 0;
  // Once `open` is false nothing is drawn and `last` keeps the response of the final shown pass,
  // so tests can still read its rect.
  void operator()(Ui& ui) {
    if (!open) return;
    ModalContent footer;
    if (with_footer) footer = [&](Ui& f) { f.allocate_exact_size({100, footer_content}, Sense::hover()); };
    last = modal::show(ui.ctx(), options, [&](Ui& b) { b.allocate_exact_size({300, body_height}, Sense::hover()); }, footer);
    // A frame can run more than one pass, and `closed` is acted on only in the first. A close
    // reported in a later pass would leave the dialog open and uncounted.
    if (last.closed && ui.ctx().pass_index() == 0) {
      open = false;
      ++closes;
    }
  }
};

class ModalFrame : public WidgetFrame {
 public:
  // The fixed screen gives the numbers used below: a 552-wide card centred at 640 spans 364 to
  // 916, so points at x = 40 are on the scrim.
  ModalFrame() { headless.screen = {1280, 800}; }
};

TEST(Modal, IsMeasuredInADiscardedPassAndShownCentredAtOnce) {
  ModalFrame f;
  Dialog dialog;
  const FrameOutput first = f.headless.frame([&](Ui& ui) { dialog(ui); });
  // The first pass only measures and is discarded; the second pass of the same frame places the
  // card with the known size.
  EXPECT_EQ(first.passes, 2);
  ASSERT_EQ(first.discard_reasons.size(), 1u);
  EXPECT_EQ(first.discard_reasons[0], "measure startup dialog before presenting the workspace");
  const Rect shown = dialog.last.rect;
  EXPECT_EQ(shown.width(), 552.0f);
  EXPECT_FLOAT_EQ(shown.center().x, 640.0f);
  EXPECT_FLOAT_EQ(shown.center().y, 400.0f);
  const FrameOutput second = f.headless.frame([&](Ui& ui) { dialog(ui); });
  EXPECT_EQ(second.passes, 1);
  EXPECT_EQ(dialog.last.rect, shown);  // never shown at another size or place
}

TEST(Modal, TitleSubtitleAndBodyLabelsAreReadAsLabels) {
  ModalFrame f;
  Dialog dialog;
  const std::string cut(400, 'w');  // wider than the body: shown cut, read whole
  FrameOutput out;
  for (int i = 0; i < 2; ++i) {
    out = f.headless.frame([&](Ui& ui) {
      modal::show(ui.ctx(), dialog.options, [&](Ui& b) {
        label::show(b, "Local analysis only", FontId::proportional(12.0f), Color::white());
        label::truncated(b, cut, FontId::proportional(12.0f), Color::white());
      });
    });
  }
  std::vector<std::string> labels;
  // Nodes are compared in tree order, so title and subtitle must come before the body. The role
  // filter leaves out the close button.
  for (const AccessNode* n : out.access_tree.nodes()) {
    if (n->role == AccessRole::label && n->value) labels.push_back(*n->value);
  }
  EXPECT_EQ(labels, (std::vector<std::string>{"Preferences", "Probe and display", "Local analysis only", cut}));
}

TEST(Modal, WithoutMeasuringFadesInAndNeverDiscards) {
  ModalFrame f;
  Dialog dialog;
  dialog.options.measure_first_frame = false;
  const FrameOutput first = f.headless.frame([&](Ui& ui) { dialog(ui); });
  EXPECT_EQ(first.passes, 1);
  EXPECT_TRUE(first.discard_reasons.empty());
  // A delay of zero asks for the next frame at once, which the fade needs in order to advance.
  EXPECT_EQ(first.repaint_after, 0.0);
}

TEST(Modal, EscapeClosesOnlyTheTopmostShownDialogWithoutAnOpenPopup) {
  ModalFrame f;
  Dialog dialog;
  auto draw = [&](Ui& ui) { dialog(ui); };
  f.headless.key(Key::Escape);
  f.headless.frame(draw);  // the first frame: not topmost yet
  EXPECT_TRUE(dialog.open);
  f.headless.key(Key::Escape);
  f.headless.frame(draw);
  EXPECT_FALSE(dialog.open);
  EXPECT_EQ(dialog.closes, 1);

  // An open popup keeps the Escape from the dialog.
  dialog.open = true;
  // A reopened dialog starts over as not topmost. Two frames get it past that stage, so that the
  // popup alone explains why the next Escape is ignored.
  f.headless.frame(draw);
  f.headless.frame(draw);
  // No widget draws this popup; its open state in the context is enough to hold the Escape back.
  popup::open(f.headless.ctx, Id::from_name("some-select").with("popup"));
  f.headless.key(Key::Escape);
  f.headless.frame(draw);
  EXPECT_TRUE(dialog.open);
  popup::close(f.headless.ctx, Id::from_name("some-select").with("popup"));

  // Escape with Shift held, or with close_on_escape off, is left for others.
  f.headless.key(Key::Escape, Modifiers{.shift = true});
  f.headless.frame(draw);
  EXPECT_TRUE(dialog.open);
  dialog.options.close_on_escape = false;
  bool seen_by_later_widget = false;
  f.headless.key(Key::Escape);
  f.headless.frame([&](Ui& ui) {
    dialog(ui);
    // Read after the dialog in the same frame: had the dialog consumed the key, a widget drawn
    // later would no longer see it.
    seen_by_later_widget = ui.ctx().input().key_pressed(Key::Escape);
  });
  EXPECT_TRUE(dialog.open);
  EXPECT_TRUE(seen_by_later_widget);
}

TEST(Modal, OnlyTheUpperOfTwoDialogsClosesOnEscape) {
  ModalFrame f;
  Dialog lower, upper;
  // Both dialogs start with the same default id, so the second needs its own to be told apart from
  // the first.
  upper.options.id = Id::from_name("about-dialog");
  upper.options.width = 460;
  auto draw = [&](Ui& ui) {
    // The draw order sets the stacking: the dialog shown last is the upper one.
    lower(ui);
    upper(ui);
  };
  f.headless.frame(draw);
  f.headless.frame(draw);
  f.headless.key(Key::Escape);
  f.headless.frame(draw);
  EXPECT_TRUE(lower.open);
  EXPECT_FALSE(upper.open);
}

TEST(Modal, ScrimDismissesOnAPressAndReleaseOnTheScrimOnly) {
  ModalFrame f;
  Dialog dialog;
  auto draw = [&](Ui& ui) { dialog(ui); };
  f.headless.click({40, 40});  // the first frame ignores the scrim
  f.headless.frame(draw);
  EXPECT_TRUE(dialog.open);
  const Rect card = dialog.last.rect;
  const Vec2 scrim{40, 400};

  // Press on the scrim, release on the card.
  f.headless.move_to(scrim);
  // Press, move and release each get their own frame, so the dialog must remember where the press
  // began. Judging by the release position alone would pass this case but dismiss wrongly in the
  // next one.
  f.headless.press(scrim);
  f.headless.frame(draw);
  f.headless.move_to(card.center());
  f.headless.frame(draw);
  f.headless.release(card.center());
  f.headless.frame(draw);
  EXPECT_TRUE(dialog.open);

  // Press on the card, release on the scrim.
  f.headless.move_to(card.center());
  f.headless.press(card.center());
  f.headless.frame(draw);
  f.headless.move_to(scrim);
  f.headless.frame(draw);
  f.headless.release(scrim);
  f.headless.frame(draw);
  EXPECT_TRUE(dialog.open);

  // Press and release on the scrim: dismissed in the frame of the release, once.
  f.headless.move_to(scrim);
  f.headless.press(scrim);
  f.headless.frame(draw);
  EXPECT_TRUE(dialog.open);
  f.headless.release(scrim);
  f.headless.frame(draw);
  EXPECT_FALSE(dialog.open);
  EXPECT_EQ(dialog.closes, 1);

  // Scrim clicks off: the scrim only blocks.
  dialog.open = true;
  dialog.options.close_on_scrim_click = false;
  // Two frames go by first, so the click is refused because of the option and not because the
  // dialog is new.
  f.headless.frame(draw);
  f.headless.frame(draw);
  f.headless.click(scrim);
  f.headless.frame(draw);
  EXPECT_TRUE(dialog.open);
}

TEST(Modal, CloseButtonClosesAndClosedIsReportedOnce) {
  ModalFrame f;
  Dialog dialog;
  // With Escape off and the click aimed at the button, only the button can explain the close.
  dialog.options.close_on_escape = false;
  Rect close;
  auto draw = [&](Ui& ui) { dialog(ui); };
  f.headless.frame(draw);
  const FrameOutput out = f.headless.frame(draw);
  for (const AccessNode* node : out.access_tree.nodes()) {
    if (node->role == AccessRole::button && node->label == "Close") close = node->bounds;
  }
  ASSERT_EQ(close.size(), (Vec2{34, 34}));
  EXPECT_FLOAT_EQ(close.right(), dialog.last.rect.right() - 14);
  f.headless.click(close.center());
  const FrameOutput closing = f.headless.frame(draw);
  EXPECT_FALSE(dialog.open);
  EXPECT_EQ(closing.repaint_after, 0.0);  // the frame without the dialog follows at once
  // A caller that ignores `closed` sees the dialog again, with `closed` false.
  dialog.open = true;
  dialog.closes = 0;
  // Calls the dialog directly, bypassing the caller object, so `last` holds the raw response. No
  // input is queued, so a true `closed` could only be left over from the frame before.
  f.headless.frame([&](Ui& ui) { dialog.last = modal::show(ui.ctx(), dialog.options, [](Ui&) {}); });
  EXPECT_FALSE(dialog.last.closed);
}

TEST(Modal, FooterStoresItsHeightOnlyWhenItDiffers) {
  ModalFrame f;
  Dialog dialog;
  const Id stored = dialog.options.id.with("footer-height");
  auto draw = [&](Ui& ui) { dialog(ui); };
  f.headless.frame(draw);
  f.headless.frame(draw);
  // A footer that fits the default 64 writes nothing to memory, so the stored value stays absent.
  EXPECT_FALSE(f.headless.ctx.memory().get<float>(stored));  // 28 + 12 + 12 + 1 is below 64
  dialog.footer_content = 60;
  const FrameOutput grown = f.headless.frame(draw);
  // 60 of content plus 12 + 12 of padding and 1 gives 85, which differs from 64 and is therefore
  // stored. The immediate repaint lets the next frame lay out with the new height.
  EXPECT_EQ(f.headless.ctx.memory().get<float>(stored), 85.0f);
  EXPECT_EQ(grown.repaint_after, 0.0);
  const float card_with_64 = dialog.last.rect.height();
  f.headless.frame(draw);
  EXPECT_FLOAT_EQ(dialog.last.rect.height(), card_with_64);  // the body is short: no change
}

TEST(Modal, ALongBodyScrollsWithinTheMaximumHeight) {
  ModalFrame f;
  Dialog dialog;
  dialog.options.max_height = 400.0f;
  dialog.body_height = 2000;
  for (int i = 0; i < 3; ++i) f.headless.frame([&](Ui& ui) { dialog(ui); });
  // The body of 2000 would overflow by far, so the card must end close to its limit: above 380
  // shows that it uses the room, at most 400 that it never exceeds it.
  EXPECT_LE(dialog.last.rect.height(), 400.0f);
  EXPECT_GT(dialog.last.rect.height(), 380.0f);
}

}  // namespace
}  // namespace korvane::orvex
