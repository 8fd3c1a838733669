#include "toolkit/text_edit.hpp"

#include <gtest/gtest.h>

#include "headless.hpp"

namespace korvane::orvex {
namespace {

using testing::Headless;

struct Field {
  std::string text;
  bool lock_focus = false;
  Id next;
  TextEditOutput last;
  Rect rect;
  bool consume_escape = false;
  void operator()(Ui& ui) {
    if (consume_escape) ui.ctx().input().consume_key(Key::Escape, ModifierRule::any);
    TextEditOptions options;
    options.id = Id::from_name("url");
    options.width = 300;
    options.font = FontId::proportional(13);
    options.text_color = Color::white();
    options.lock_focus = lock_focus;
    last = text_edit_singleline(ui, text, options);
    rect = last.response.rect;
    next = ui.allocate_exact_size({80, 24}, Sense::click_sense()).id;
  }
};

TEST(TextEdit, TypingEditsTheStringAndTakesFocus) {
  Headless h;
  Field field;
  auto ui = [&](Ui& ui) { field(ui); };
  h.frame(ui);
  h.click(field.rect.center());
  h.frame(ui);
  h.frame(ui);
  h.pending.push_back(TextEvent{"rtsp://"});
  h.frame(ui);
  EXPECT_EQ(field.text, "rtsp://");
  EXPECT_TRUE(field.last.response.changed);
  EXPECT_TRUE(h.ctx.has_focus(Id::from_name("url")));
}

TEST(TextEdit, EscapeConsumedBeforeTheEditorKeepsTheEdit) {
  for (bool consume : {true, false}) {
    Headless h;
    Field field;
    field.consume_escape = consume;
    auto ui = [&](Ui& ui) { field(ui); };
    h.frame(ui);
    h.click(field.rect.center());
    h.frame(ui);
    h.frame(ui);
    h.pending.push_back(TextEvent{"cam"});
    h.frame(ui);
    h.key(Key::Escape);
    h.frame(ui);
    h.frame(ui);
    EXPECT_EQ(field.text, consume ? "cam" : "") << consume;  // ImGui reverts on a seen Escape
  }
}

TEST(TextEdit, EnterEndsTheEdit) {
  Headless h;
  Field field;
  auto ui = [&](Ui& ui) { field(ui); };
  h.frame(ui);
  h.click(field.rect.center());
  h.frame(ui);
  h.frame(ui);
  h.pending.push_back(TextEvent{"x"});
  h.frame(ui);
  h.key(Key::Enter);
  h.frame(ui);
  EXPECT_TRUE(field.last.enter_pressed);
  EXPECT_TRUE(field.last.response.lost_focus);
  EXPECT_FALSE(h.ctx.has_focus(Id::from_name("url")));
}

TEST(TextEdit, TabLeavesTheEditorUnlessTheFocusIsLocked) {
  for (bool lock : {false, true}) {
    Headless h;
    Field field;
    field.lock_focus = lock;
    auto ui = [&](Ui& ui) { field(ui); };
    h.frame(ui);
    h.click(field.rect.center());
    h.frame(ui);
    h.frame(ui);
    h.key(Key::Tab);
    h.frame(ui);
    h.frame(ui);
    EXPECT_EQ(h.ctx.has_focus(Id::from_name("url")), lock) << lock;
    EXPECT_EQ(h.ctx.has_focus(field.next), !lock) << lock;
    EXPECT_EQ(field.last.response.has_focus, lock) << lock;
  }
}

}  // namespace
}  // namespace korvane::orvex
