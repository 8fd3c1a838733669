#include "toolkit/text_edit.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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
  // Discards the first pass of every frame, as a layout that settles in the second pass does.
  bool discard_first_pass = false;
  void operator()(Ui& ui) {
    if (consume_escape) ui.ctx().input().consume_key(Key::Escape, ModifierRule::any);
    if (discard_first_pass) ui.ctx().request_discard("layout");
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

// Draws the field, clicks into it and lets the click's focus settle.
template <typename Draw>
void click_into(Headless& h, Draw& ui, const Field& field) {
  h.frame(ui);
  h.click(field.rect.center());
  h.frame(ui);
  h.frame(ui);
}

TEST(TextEdit, TypingEditsTheStringAndTakesFocus) {
  Headless h;
  Field field;
  auto ui = [&](Ui& ui) { field(ui); };
  click_into(h, ui, field);
  h.pending.push_back(TextEvent{"rtsp://"});
  h.frame(ui);
  EXPECT_EQ(field.text, "rtsp://");
  EXPECT_TRUE(field.last.response.changed);
  EXPECT_TRUE(h.ctx.has_focus(Id::from_name("url")));
}

TEST(TextEdit, EscapeNeverRevertsTheEdit) {
  for (bool consume : {true, false}) {
    Headless h;
    Field field;
    field.consume_escape = consume;
    auto ui = [&](Ui& ui) { field(ui); };
    click_into(h, ui, field);
    h.pending.push_back(TextEvent{"cam"});
    h.frame(ui);
    h.key(Key::Escape);
    h.frame(ui);
    h.frame(ui);
    EXPECT_EQ(field.text, "cam") << consume;  // ImGui never sees Escape, so never reverts
  }
}

TEST(TextEdit, EnterEndsTheEdit) {
  Headless h;
  Field field;
  auto ui = [&](Ui& ui) { field(ui); };
  click_into(h, ui, field);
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
    click_into(h, ui, field);
    h.key(Key::Tab);
    h.frame(ui);
    h.frame(ui);
    EXPECT_EQ(h.ctx.has_focus(Id::from_name("url")), lock) << lock;
    EXPECT_EQ(h.ctx.has_focus(field.next), !lock) << lock;
    EXPECT_EQ(field.last.response.has_focus, lock) << lock;
  }
}

// Quick typing delivers several presses with their text in one frame (one frame per press of
// the same key); every character arrives, also when the frame's first pass is thrown away.
TEST(TextEdit, QuickTypingKeepsEveryCharacter) {
  for (bool discard : {false, true}) {
    Headless h;
    Field field;
    field.discard_first_pass = discard;
    auto ui = [&](Ui& ui) { field(ui); };
    click_into(h, ui, field);
    for (std::string_view chunk : {"rtsp:/", "/cam.", "lan/s1", "x", "y"}) {
      h.type(chunk);
      h.frame(ui);
    }
    // Ctrl already held for the next shortcut when the frame with the last keys is drawn.
    h.type("z");
    h.modifiers = Modifiers{.ctrl = true, .command = true};
    h.frame(ui);
    h.modifiers = {};
    h.frame(ui);
    EXPECT_EQ(field.text, "rtsp://cam.lan/s1xyz") << discard;
  }
}

// Ctrl+A selects the whole text, also right after a click into the field that already edits.
TEST(TextEdit, SelectAllAfterAClickIntoTheEditingField) {
  for (bool discard : {false, true}) {
    Headless h;
    Field field;
    field.discard_first_pass = discard;
    auto ui = [&](Ui& ui) { field(ui); };
    click_into(h, ui, field);
    h.type("camera");
    h.frame(ui);
    for (int i = 0; i < 30; ++i) h.frame(ui);  // half a second: a click of its own, not a double click
    h.click(field.rect.center());
    h.frame(ui);
    h.frame(ui);
    // Ctrl goes down and up again within the frame: the frame ends with no modifier held.
    h.key(Key::A, Modifiers{.ctrl = true, .command = true});
    h.frame(ui);
    h.frame(ui);
    h.type("x");
    h.frame(ui);
    EXPECT_EQ(field.text, "x") << discard;
  }
}


// A name field above an address field, as in a form.
struct Form {
  std::string name;
  std::string address;
  bool request_address_focus = false;
  Rect name_rect;
  Rect address_rect;
  void operator()(Ui& ui) {
    TextEditOptions options;
    options.width = 300;
    options.font = FontId::proportional(13);
    options.text_color = Color::white();
    options.id = Id::from_name("name");
    name_rect = text_edit_singleline(ui, name, options).response.rect;
    options.id = Id::from_name("address");
    options.request_focus = std::exchange(request_address_focus, false);
    address_rect = text_edit_singleline(ui, address, options).response.rect;
  }
};

// The focus moves from the name field, which edits, to the address field, and the person types
// on at once: characters typed while the address editor starts editing (ImGui starts an editor
// that the toolkit's focus reaches a frame later, and reads no typed text in that frame) wait
// for it. None is lost, none lands in the name field.
TEST(TextEdit, TextTypedAsTheFocusArrivesWaitsForTheEditor) {
  struct Case {
    const char* how;
    std::function<void(Headless&, Form&)> move_focus;  // adds the frame's events or asks for focus
    std::vector<std::string_view> typed;               // one frame each, the first with the move
  };
  const Case cases[] = {
      {"a focus request, then typing at once",
       [](Headless&, Form& f) { f.request_address_focus = true; }, {"", "rtsp://"}},
      {"a focus request, typing on through the frames the editor needs",
       [](Headless&, Form& f) { f.request_address_focus = true; }, {"", "r", "t", "sp", ":", "//"}},
      {"a click into the field, then typing",
       [](Headless& h, Form& f) { h.click(f.address_rect.center()); }, {"", "rtsp://"}},
  };
  for (const Case& c : cases) {
    Headless h;
    Form form;
    auto ui = [&](Ui& ui) { form(ui); };
    h.frame(ui);
    h.click(form.name_rect.center());
    h.frame(ui);
    h.frame(ui);
    h.type("ab");
    h.frame(ui);
    c.move_focus(h, form);
    for (std::string_view chunk : c.typed) {
      h.type(chunk);
      h.frame(ui);
    }
    for (int i = 0; i < 3; ++i) h.frame(ui);
    EXPECT_EQ(form.name, "ab") << c.how;
    EXPECT_EQ(form.address, "rtsp://") << c.how;
    EXPECT_TRUE(h.ctx.has_focus(Id::from_name("address"))) << c.how;
  }
}

// A focusable tab drawn before a search field, as a page's tab strip sits above its filter.
struct TabAndField {
  std::string query;
  Rect tab_rect;
  Rect field_rect;
  void operator()(Ui& ui) {
    tab_rect = ui.allocate_exact_size({80, 24}, Sense::click_sense()).rect;
    TextEditOptions options;
    options.id = Id::from_name("filter");
    options.width = 300;
    options.font = FontId::proportional(13);
    options.text_color = Color::white();
    field_rect = text_edit_singleline(ui, query, options).response.rect;
  }
};

// A click on the tab takes the focus, then a click into the field and typing at once, while
// frames are slow: the tab's release may come in the frame of the field's click, which must
// still move the focus to the field, and the typed query must reach it whole.
TEST(TextEdit, TextTypedAfterAClickFromAFocusedTabReachesTheField) {
  struct Case {
    const char* how;
    // The frames before the typing: "T" presses the primary button on the tab and "t" releases
    // it there, "F" and "f" do the same on the field.
    std::vector<std::string_view> frames;
  };
  const Case cases[] = {
      {"the tab's click, then the field's", {"Tt", "Ff"}},
      {"both clicks in one frame", {"TtFf"}},
      {"the tab's release in the frame of the field's click", {"T", "tFf"}},
      {"the tab's release in the frame of the field's press", {"T", "tF", "f"}},
  };
  for (const Case& c : cases) {
    for (const bool chunked : {false, true}) {
      Headless h;
      h.step = 0.2f;
      TabAndField form;
      auto ui = [&](Ui& ui) { form(ui); };
      h.frame(ui);
      for (std::string_view frame : c.frames) {
        for (const char step : frame) {
          const Vec2 at = (step == 'T' || step == 't' ? form.tab_rect : form.field_rect).center();
          h.move_to(at);
          if (step == 'T' || step == 'F') h.press(at);
          else h.release(at);
        }
        h.frame(ui);
      }
      if (chunked) {
        for (std::string_view chunk : {"rtsp://", "10.0.0.1", ":554/p"}) {
          h.type(chunk);
          h.frame(ui);
        }
      } else {
        h.type("rtsp://10.0.0.1:554/p");
        h.frame(ui);
      }
      for (int i = 0; i < 3; ++i) h.frame(ui);
      EXPECT_EQ(form.query, "rtsp://10.0.0.1:554/p") << c.how << (chunked ? ", typed over frames" : "");
      EXPECT_TRUE(h.ctx.has_focus(Id::from_name("filter"))) << c.how;
    }
  }
}

// A key that types nothing, pressed again in the very next frame (quick presses, one frame
// each), acts each time: ImGui must not read the second press as the first one still held.
TEST(TextEdit, AKeyPressedInConsecutiveFramesActsEachTime) {
  struct Case {
    Key key;
    std::string_view after;  // the text after three presses and a typed "x"
  };
  for (const Case& c : {Case{Key::Backspace, "camx"}, Case{Key::ArrowLeft, "camxera"}}) {
    Headless h;
    Field field;
    auto ui = [&](Ui& ui) { field(ui); };
    click_into(h, ui, field);
    h.type("camera");
    h.frame(ui);
    for (int i = 0; i < 3; ++i) {
      h.key(c.key);
      h.frame(ui);
    }
    h.type("x");
    h.frame(ui);
    EXPECT_EQ(field.text, c.after) << int(c.key);
  }
}

}  // namespace
}  // namespace korvane::orvex
