// A secret editor hides from ImGui only the chords it copies or cuts on, and only while it is
// edited: the window's own shortcuts (Ctrl+Shift+C) still reach the widgets drawn after it.
#include <gtest/gtest.h>

#include "headless.hpp"
#include "toolkit/text_edit.hpp"

namespace korvane::orvex {
namespace {

using testing::Headless;

Modifiers ctrl(bool shift = false) {
  Modifiers m;
  m.ctrl = true;
  m.command = true;  // Linux reports Ctrl as Ctrl and Command at once
  m.shift = shift;
  return m;
}

Modifiers shift_only() {
  Modifiers m;
  m.shift = true;
  return m;
}

struct Case {
  const char* name;
  bool edited;
  Key key;
  Modifiers modifiers;
  bool hidden;  // the press no longer reaches the widgets after the editor
};

class SecretChords : public ::testing::TestWithParam<Case> {};

TEST_P(SecretChords, OnlyCopyAndCutWhileEditingAreHidden) {
  const Case& c = GetParam();
  Headless h;
  std::string secret = "canary-password";
  Rect field;
  bool seen_after = false;
  auto ui = [&](Ui& ui) {
    TextEditOptions options;
    options.id = Id::from_name("password");
    options.width = 300;
    options.font = FontId::proportional(13);
    options.text_color = Color::white();
    options.secret = true;
    field = text_edit_singleline(ui, secret, options).response.rect;
    seen_after = ui.ctx().input().key_pressed(c.key);
  };
  h.frame(ui);
  if (c.edited) {
    h.click(field.center());
    h.frame(ui);
    h.frame(ui);
    ASSERT_TRUE(h.ctx.editing_text()) << c.name;
  }
  h.key(c.key, c.modifiers);
  h.frame(ui);
  EXPECT_EQ(seen_after, !c.hidden) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    EditedTimesChord, SecretChords,
    ::testing::Values(Case{"Ctrl+C while edited", true, Key::C, ctrl(), true},
                      Case{"Ctrl+X while edited", true, Key::X, ctrl(), true},
                      Case{"Ctrl+Insert while edited", true, Key::Insert, ctrl(), true},
                      Case{"Shift+Delete while edited", true, Key::Delete, shift_only(), true},
                      Case{"Copy key while edited", true, Key::Copy, Modifiers{}, true},
                      Case{"Ctrl+Shift+C while edited", true, Key::C, ctrl(true), false},
                      Case{"Ctrl+C while not edited", false, Key::C, ctrl(), false},
                      Case{"Ctrl+Shift+C while not edited", false, Key::C, ctrl(true), false},
                      Case{"Ctrl+X while not edited", false, Key::X, ctrl(), false}),
    [](const auto& info) { return std::to_string(info.index); });

}  // namespace
}  // namespace korvane::orvex
