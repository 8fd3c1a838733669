// Keyboard focus around a modal dialog: it takes the focus for its first control when it opens,
// Tab stays inside it, nothing beneath it takes keys or clicks or is in the accessibility tree,
// and the focus goes back to the dialog's opener when it closes.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "components/input/keyboard_steps.hpp"
#include "components/modal/widget.hpp"
#include "toolkit/layers.hpp"
#include "widget_frame.hpp"

namespace korvane::orvex {
namespace {

using testing::WidgetFrame;

Modifiers shift() {
  Modifiers m;
  m.shift = true;
  return m;
}

// A page of three buttons beneath a dialog with two buttons of its own, and a menu-like popup
// whose row can open the dialog too.
struct Scene {
  bool dialog_open = false;
  bool popup_open = false;
  bool show_close = false;
  std::vector<Id> page;           // the page's buttons
  std::vector<Id> dialog;         // the dialog's own buttons
  Id popup_row;
  std::vector<int> page_clicks = std::vector<int>(3, 0);
  int dialog_clicks = 0;

  void operator()(Ui& ui) {
    page.clear();
    for (int i = 0; i < 3; ++i) {
      Ui row = ui.new_child(UiBuilder{}.with_id_salt("page-" + std::to_string(i)).with_max_rect(
          Rect::from_min_size({20.0f + 90.0f * float(i), 20.0f}, {80.0f, 24.0f})));
      const Response button = row.allocate_exact_size({80.0f, 24.0f}, Sense::click_sense());
      page.push_back(button.id);
      if (button.clicked()) {
        ++page_clicks[std::size_t(i)];
        if (i == 0) dialog_open = true;   // the page's first button opens the dialog
        if (i == 2) popup_open = true;    // the third opens the popup
      }
      interaction::consume_activation_keys(row, button);
    }
    if (popup_open) {
      AreaOptions area;
      area.id = Id::from_name("scene-popup");
      area.position = {200.0f, 50.0f};
      show_area(ui.ctx(), area, [&](Ui& popup) {
        const Response row = popup.allocate_exact_size({120.0f, 24.0f}, Sense::click_sense());
        popup_row = row.id;
        if (row.clicked()) {
          popup_open = false;  // a menu closes when its row is chosen
          dialog_open = true;
        }
        interaction::consume_activation_keys(popup, row);
      });
    }
    if (!dialog_open) return;
    Modal options{.id = Id::from_name("scene-dialog"), .title = "Dialog", .close_label = "Close", .width = 400.0f,
                  .show_close = show_close, .close_on_scrim_click = true, .close_on_escape = true};
    dialog.clear();
    const ModalResponse response = modal::show(ui.ctx(), options, [&](Ui& body) {
      for (int i = 0; i < 2; ++i) {
        const Response button = body.allocate_exact_size({100.0f, 24.0f}, Sense::click_sense());
        dialog.push_back(button.id);
        if (button.clicked()) ++dialog_clicks;
        interaction::consume_activation_keys(body, button);
      }
    });
    if (response.closed) dialog_open = false;
  }
};

class ModalFocus : public ::testing::Test {
 protected:
  ModalFocus() { f.headless.screen = {1000.0f, 700.0f}; }

  FrameOutput draw(int frames = 1) {
    FrameOutput out;
    for (int i = 0; i < frames; ++i) out = f.frame([&](Ui& ui) { scene(ui); }, {1000.0f, 700.0f});
    return out;
  }
  Id focus() const { return f.headless.ctx.focused_id(); }
  bool on_page(Id id) const { return std::find(scene.page.begin(), scene.page.end(), id) != scene.page.end(); }
  void key(Key k, Modifiers m = {}) {
    f.headless.key(k, m);
    draw();
  }

  WidgetFrame f;
  Scene scene;
};

TEST_F(ModalFocus, TabAndShiftTabCycleInsideTheOpenDialog) {
  scene.dialog_open = true;
  draw(2);
  for (const Modifiers m : {Modifiers{}, shift()}) {
    std::set<Id> visited;
    for (int i = 0; i < 12; ++i) {
      key(Key::Tab, m);
      ASSERT_FALSE(focus().is_none()) << "Tab " << i;
      EXPECT_FALSE(on_page(focus())) << "Tab " << i << " left the dialog";
      visited.insert(focus());
    }
    for (const Id own : scene.dialog) EXPECT_TRUE(visited.count(own)) << "a dialog button is never reached";
  }
}

TEST_F(ModalFocus, NothingBeneathTheDialogTakesKeysOrClicks) {
  draw();
  // The page's second button has the keyboard focus when the dialog opens.
  f.headless.ctx.request_focus(scene.page[1]);
  scene.dialog_open = true;
  draw(2);
  EXPECT_EQ(focus(), scene.dialog[0]);
  // The dialog's first button has the keys now; they reach nothing beneath it.
  key(Key::Enter);
  key(Key::Space);
  f.headless.click({150.0f, 32.0f});  // on the page's second button, beneath the scrim
  draw();
  EXPECT_EQ(scene.page_clicks, (std::vector<int>{0, 0, 0}));
  EXPECT_FALSE(on_page(focus()));
}

TEST_F(ModalFocus, OpeningGivesTheFirstControlOfTheBodyTheFocusNotTheCloseButton) {
  scene.show_close = true;
  draw();
  f.headless.ctx.request_focus(scene.page[0]);
  draw();
  key(Key::Enter);
  ASSERT_TRUE(scene.dialog_open);
  draw();
  EXPECT_EQ(focus(), scene.dialog[0]);
  key(Key::Tab);
  EXPECT_EQ(focus(), scene.dialog[1]);
  key(Key::Escape);
  draw();
  EXPECT_FALSE(scene.dialog_open);
  EXPECT_EQ(focus(), scene.page[0]);
}

TEST_F(ModalFocus, TheDialogIsANodeOfItsOwnAndThePageBehindIsOutOfTheTree) {
  draw();
  scene.dialog_open = true;
  const FrameOutput open = draw(2);
  const AccessNode* dialog = nullptr;
  for (const AccessNode* node : open.access_tree.nodes()) {
    if (node->role == AccessRole::dialog) dialog = node;
  }
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->label, std::optional<std::string>("Dialog"));
  EXPECT_EQ(dialog->parent, open.access_tree.root());
  for (const Id own : scene.dialog) {
    const AccessNode* node = open.access_tree.find(own);
    ASSERT_NE(node, nullptr);
    // The button lies somewhere inside the dialog's node.
    Id up = node->parent;
    while (up != dialog->id && up != open.access_tree.root()) up = open.access_tree.find(up)->parent;
    EXPECT_EQ(up, dialog->id);
  }
  for (const Id beneath : scene.page) EXPECT_EQ(open.access_tree.find(beneath), nullptr);

  key(Key::Escape);
  const FrameOutput closed = draw();
  EXPECT_FALSE(scene.dialog_open);
  for (const Id page : scene.page) EXPECT_NE(closed.access_tree.find(page), nullptr);
  for (const AccessNode* node : closed.access_tree.nodes()) EXPECT_NE(node->role, AccessRole::dialog);
}

struct OpenerCase {
  const char* name;
  bool focus_before;    // a page widget had the focus before the opener was used
  bool from_popup_row;  // the dialog opens from a popup row that closes with it
  bool by_keyboard;     // Enter on the focused opener, else a click
};

class ModalOpener : public ModalFocus, public ::testing::WithParamInterface<OpenerCase> {};

TEST_P(ModalOpener, FocusGoesBackToTheOpenerWhenTheDialogCloses) {
  const OpenerCase& c = GetParam();
  draw();
  Id expected;
  if (c.from_popup_row) {
    // The popup's heading (the page's third button) is focused, then the row.
    f.headless.ctx.request_focus(scene.page[2]);
    key(Key::Enter);
    ASSERT_TRUE(scene.popup_open);
    draw();
    f.headless.ctx.request_focus(scene.popup_row);
    draw();
    expected = scene.page[2];  // the row is gone with its popup: its heading gets the focus
    key(Key::Enter);
  } else {
    if (c.focus_before) {
      f.headless.ctx.request_focus(scene.page[1]);
      draw();
    }
    if (c.by_keyboard) {
      f.headless.ctx.request_focus(scene.page[0]);
      draw();
      key(Key::Enter);
      expected = scene.page[0];
    } else {
      f.headless.click({60.0f, 32.0f});
      draw();
      expected = scene.page[0];
    }
  }
  ASSERT_TRUE(scene.dialog_open) << c.name;
  draw(2);
  EXPECT_FALSE(on_page(focus())) << c.name;
  key(Key::Tab);
  key(Key::Escape);
  EXPECT_FALSE(scene.dialog_open) << c.name;
  draw();
  EXPECT_EQ(focus(), expected) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Openers, ModalOpener,
                         ::testing::Values(OpenerCase{"click on a button", false, false, false},
                                           OpenerCase{"Enter on a focused button", true, false, true},
                                           OpenerCase{"a popup row that closes", false, true, true}),
                         [](const auto& info) { return std::to_string(info.index); });

TEST_F(ModalFocus, ADialogOpenedWithNothingFocusedLeavesNothingFocused) {
  draw();
  scene.dialog_open = true;  // a shortcut or the program's start
  draw(2);
  key(Key::Tab);
  EXPECT_FALSE(focus().is_none());
  key(Key::Escape);
  draw();
  EXPECT_FALSE(scene.dialog_open);
  EXPECT_TRUE(focus().is_none());
}

TEST_F(ModalFocus, AWidgetThatTakesTheFocusAsTheDialogGoesKeepsIt) {
  draw();
  f.headless.ctx.request_focus(scene.page[0]);
  key(Key::Enter);
  draw(2);
  key(Key::Escape);
  EXPECT_FALSE(scene.dialog_open);
  f.headless.ctx.request_focus(scene.page[1]);
  draw();
  EXPECT_EQ(focus(), scene.page[1]);
}

TEST_F(ModalFocus, EscapeWithAButtonFocusedClearsTheFocus) {
  draw();
  f.headless.ctx.request_focus(scene.page[1]);
  draw();
  key(Key::Escape);
  EXPECT_TRUE(focus().is_none());
  // With Ctrl it is no plain Escape: the focus stays.
  f.headless.ctx.request_focus(scene.page[1]);
  draw();
  Modifiers ctrl;
  ctrl.ctrl = true;
  key(Key::Escape, ctrl);
  EXPECT_EQ(focus(), scene.page[1]);
}

}  // namespace
}  // namespace korvane::orvex
