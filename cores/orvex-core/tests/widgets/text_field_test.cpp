/*
 * Checks the text field from its pure rules for size, width, insets and colours up to fields that
 * are clicked, typed into and sent key chords over several frames. A field is found by its id: the
 * editor sits under "text", the reveal toggle under "eye" and the revealed flag under
 * "reveal-secret", while the edited string belongs to the caller. The Response returned by a field
 * describes the inner editor, not the outer frame. Many tests guard one promise: a secret's text
 * stays out of the clipboard and the accessibility output, shown or hidden.
 */
#include "components/text_field/widget.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "components/state/widget_state.hpp"
#include "theme/color_mix.hpp"
#include "widget_frame.hpp"

namespace korvane::orvex {
namespace {

using testing::WidgetFrame;

// Typed into secret fields; the later searches look for its "canary" part, so a leak of a fragment
// with that part is caught as well as the whole.
constexpr const char* kCanary = "canary-Pa55w0rd";

TEST(FieldMetrics, BySizeAndDensity) {
  struct Case {
    SizeVariant size;
    bool comfortable;
    FieldMetrics expected;
  };
  // Density matters for Default, 28 against 24; Medium and Large keep their full 28 and 34 even
  // when not comfortable.
  const Case cases[] = {
      {SizeVariant::Default, true, {28, 13, 5}}, {SizeVariant::Default, false, {24, 12, 5}},
      {SizeVariant::Small, true, {24, 12, 5}},   {SizeVariant::Medium, false, {28, 13, 5}},
      {SizeVariant::Large, false, {34, 13.5f, 6}},
  };
  for (const Case& c : cases) EXPECT_EQ(field::metrics(c.size, c.comfortable), c.expected) << int(c.size);
}

TEST(TextFieldWidth, Rules) {
  struct Case {
    std::optional<float> desired;
    float available;
    float expected;
  };
  // Without a wish the width is 260, cut to what is available; a wish is raised to at least 64 and
  // also cut, so 400 in 300 gives 300. NaN fills the available width, or gives 240 when that is
  // infinite. With 10 available the result is still 24, the lowest width returned.
  const Case cases[] = {
      {std::nullopt, 600, 260}, {std::nullopt, 50, 50}, {10, 300, 64},  {std::nullopt, INFINITY, 260},
      {10, INFINITY, 64},       {NAN, 300, 300},        {NAN, INFINITY, 240}, {400, 300, 300},
      {std::nullopt, 10, 24},
  };
  for (const Case& c : cases) {
    // The -1 stands for "no wish" in the failure message and takes no part in the check.
    EXPECT_EQ(text_field::width(c.desired, c.available), c.expected) << c.desired.value_or(-1) << " " << c.available;
  }
}

TEST(TextFieldLayout, EditorRectangle) {
  const Rect field = Rect::from_min_size({100, 0}, {260, 28});
  struct Case {
    TextFieldInsets insets;
    float left;
    float right;
  };
  // The field spans x 100 to 360, and the plain inset is 10 at each end. A right_extra takes the
  // place of the right inset instead of adding to it, so 26 gives 334; a suffix then comes off as
  // well, 360 - 26 - 40 = 294. With a prefix of 400 the left edge stops at 336, and the 24 minimum
  // takes the editor right up to the field's end.
  const Case cases[] = {
      {{}, 110, 350},
      {{.icon = true, .prefix_reserve = 30}, 156, 350},        // the prefix starts 26 in, the editor 3 after it
      {{.right_extra = 26}, 110, 334},                          // reveal toggle
      {{.right_extra = 20}, 110, 340},                          // check mark
      {{.pad = 4, .suffix_reserve = 40, .right_extra = 26}, 104, 294},
      {{.prefix_reserve = 400}, 336, 360},                      // never less than 24 wide
  };
  for (const Case& c : cases) {
    const Rect editor = text_field::editor_rect(field, c.insets);
    EXPECT_EQ(editor.left(), c.left);
    EXPECT_EQ(editor.right(), c.right);
    EXPECT_EQ(editor.top(), 0);
    EXPECT_EQ(editor.bottom(), 28);
  }
}

TEST(TextFieldColors, ByStateFocusAndTheme) {
  for (const Theme& theme : {Theme::dark_theme(), Theme::light_theme()}) {
    // The dark theme sinks the field between background and surface, while the light one uses the
    // raised surface; the idle border is then mixed from this same fill.
    const Color fill = theme.dark ? color::lerp(theme.background, theme.surface, 0.34f) : theme.surface_raised;
    const TextFieldColors idle = text_field::colors(theme, FieldState::Normal, true, false, 0);
    EXPECT_EQ(idle.fill, fill);
    EXPECT_EQ(idle.border, color::lerp(fill, theme.border, theme.dark ? 0.45f : 0.55f));
    EXPECT_EQ(idle.border_width, 1.0f);
    EXPECT_FALSE(idle.halo);

    // The last argument is the focus progress from 0 to 1. Border width and halo switch as soon as
    // the field has focus, while the colours still start from the plain border and reach the
    // accent at 1.
    const TextFieldColors focusing = text_field::colors(theme, FieldState::Normal, true, true, 0);
    EXPECT_EQ(focusing.border, theme.border);
    EXPECT_EQ(focusing.border_width, 1.5f);
    EXPECT_EQ(focusing.halo, theme.border.with_alpha(32));
    const TextFieldColors focused = text_field::colors(theme, FieldState::Normal, true, true, 1);
    EXPECT_EQ(focused.border, theme.accent);
    EXPECT_EQ(focused.halo, theme.accent.with_alpha(38));

    // An error shows its full colour, wider border and faint halo without any focus.
    const TextFieldColors error = text_field::colors(theme, FieldState::Error, true, false, 0);
    EXPECT_EQ(error.border, theme.danger);
    EXPECT_EQ(error.border_width, 1.5f);
    EXPECT_EQ(error.halo, theme.danger.with_alpha(17));
    EXPECT_EQ(text_field::colors(theme, FieldState::Warning, true, true, 1).border, theme.warning);
    // At progress 0 a success field with focus is already 55 % of the way from the border colour
    // to the success colour.
    EXPECT_EQ(text_field::colors(theme, FieldState::Success, true, true, 0).border,
              color::lerp(theme.border, theme.success, 0.55f));

    // Disabled wins over the error state: plain surface fill and no halo.
    const TextFieldColors disabled = text_field::colors(theme, FieldState::Error, false, false, 0);
    EXPECT_EQ(disabled.fill, theme.surface);
    EXPECT_FALSE(disabled.halo);
  }
}

// Owns the edited string, which the field writes into while it is shown, so a Form must outlive
// the frames drawn with it. The options are built afresh for each frame, and the fixed id ties
// those frames to the same field.
struct Form {
  std::string text;
  TextField options() { return TextField{.text = text, .id = Id::from_name("rtsp-auth-pass"), .hint = "Password",
                                         .show_label = "Show secret", .hide_label = "Hide secret", .secret = true}; }
};

// Rebuilds the id a Form's field gets inside the frame, parent by parent. It must match the id
// given in Form::options, or the lookups below find nothing.
Id field_id(WidgetFrame& f) { return f.headless.ctx.root_id().with("widgets").with(Id::from_name("rtsp-auth-pass")); }

// Null when the frame published no such node, so callers assert on it before reading.
const AccessNode* node(const FrameOutput& out, Id id) {
  return out.access_tree.find(id);
}

TEST(TextField, DefaultWidthAndErrorMessageRow) {
  WidgetFrame f;
  std::string text = "cam-1";
  Response r;
  Rect used;
  const FrameOutput out = f.frame([&](Ui& ui) {
    r = text_field::show(ui, TextField{.text = text, .state = FieldState::Error, .message = "Unreachable host",
                                       .id = Id::from_name("host"), .hint = "Host"});
    used = ui.min_rect();
  });
  EXPECT_EQ(r.rect.width(), 260 - 20);  // the editor: 10 in from both ends
  EXPECT_EQ(used.width(), 260);
  EXPECT_GT(used.height(), 28 + 4 + 13);  // field, gap and message row
  const auto rects = f.shapes_of<RectShape>();
  ASSERT_GE(rects.size(), 3u);
  // The halo is painted first, as a 3-wide stroke outside a rectangle 1.5 larger than the field on
  // each side; the border itself comes third, at index 2.
  EXPECT_EQ(rects[0].stroke, (Stroke{3.0f, f.theme().danger.with_alpha(17)}));
  EXPECT_EQ(rects[0].stroke_kind, StrokeKind::outside);
  EXPECT_EQ(rects[0].rect, Rect::from_min_size({0, 0}, {260, 28}).expand(1.5f));
  EXPECT_EQ(rects[2].stroke, (Stroke{1.5f, f.theme().danger}));
  const Id text_id = f.headless.ctx.root_id().with("widgets").with(Id::from_name("host")).with("text");
  const AccessNode* n = node(out, text_id);
  ASSERT_NE(n, nullptr);
  EXPECT_EQ(n->label, "Host");
  EXPECT_TRUE(n->invalid);
  EXPECT_EQ(n->description, "Unreachable host");
  EXPECT_EQ(n->value, "cam-1");  // a plain field's text can be read back
}

TEST(TextField, PublishesItsTextOrTheGivenValueButNeverASecret) {
  struct Case {
    bool secret;
    std::optional<std::string_view> accessible_value;
    std::optional<std::string> published;
  };
  // A given accessible_value replaces the text, here to keep the login part of the address out of
  // the tree. In secret mode nothing is published, even when such a value is given.
  const Case cases[] = {
      {false, std::nullopt, "rtsp://admin:x@cam/s"},
      {false, "rtsp://cam/s", "rtsp://cam/s"},
      {true, std::nullopt, std::nullopt},
      {true, "rtsp://cam/s", std::nullopt},
  };
  for (const Case& c : cases) {
    WidgetFrame f;
    std::string text = "rtsp://admin:x@cam/s";
    const FrameOutput out = f.frame([&](Ui& ui) {
      text_field::show(ui, TextField{.text = text, .id = Id::from_name("url"), .hint = "URL",
                                     .accessible_value = c.accessible_value, .secret = c.secret});
    });
    const AccessNode* n = node(out, f.headless.ctx.root_id().with("widgets").with(Id::from_name("url")).with("text"));
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->value, c.published) << c.secret << " " << c.accessible_value.value_or("-");
  }
}

TEST(TextField, NarrowRegionAndMinimumWidth) {
  WidgetFrame f;
  std::string text;
  float narrow = 0, minimum = 0;
  f.frame([&](Ui& ui) {
    text_field::show(ui, TextField{.text = text, .id = Id::from_name("a")});
    narrow = ui.min_rect().width();
  }, {50, 100});
  f.frame([&](Ui& ui) {
    text_field::show(ui, TextField{.text = text, .width = 10, .id = Id::from_name("b")});
    minimum = ui.min_rect().width();
  }, {300, 100});
  // The default width gives way to a 50-wide region, while an explicit 10 is raised to 64.
  EXPECT_EQ(narrow, 50);
  EXPECT_EQ(minimum, 64);
}

// In a right-to-left row the fields sit leftwards of the cursor one after the other, on the row's
// centre line when the row centres its items, and a click on a field reaches its own editor.
TEST(TextField, RightToLeftRowPlacesFieldsLeftOfTheCursor) {
  WidgetFrame f;
  std::string first = "right", second = "left";
  Response right, left;
  Rect used;
  auto draw = [&](Ui& ui) {
    Ui row = ui.new_child(UiBuilder{}
                              .with_max_rect(Rect::from_min_size({0, 0}, {500, 40}))
                              .with_direction(Direction::right_to_left)
                              .with_placement(ItemPlacement::cross_centered));
    row.set_item_spacing({8, 0});
    right = text_field::show(row, TextField{.text = first, .width = 200, .id = Id::from_name("r")});
    left = text_field::show(row, TextField{.text = second, .width = 120, .id = Id::from_name("l")});
    used = row.min_rect();
  };
  // The first field takes x 300 to 500; after a gap of 8 the second, 120 wide, takes 172 to 292.
  // Centring 28 in a row of 40 leaves 6 above.
  f.frame(draw);
  // The editors are the fields less their 10-point insets; the fields are 28 high on y 6..34.
  EXPECT_EQ(right.rect.left(), 300 + 10);
  EXPECT_EQ(right.rect.right(), 500 - 10);
  EXPECT_EQ(left.rect.left(), 300 - 8 - 120 + 10);
  EXPECT_EQ(left.rect.right(), 300 - 8 - 10);
  EXPECT_EQ(used.left(), 172);
  EXPECT_EQ(used.right(), 500);
  EXPECT_EQ(used.bottom(), 34);
  const auto rects = f.shapes_of<RectShape>();
  // Looks for the first field's outline among all rectangles, since its place in the paint order
  // is of no interest here.
  EXPECT_TRUE(std::any_of(rects.begin(), rects.end(), [](const RectShape& r) {
    return r.rect == Rect::from_min_size({300, 6}, {200, 28}) && r.stroke.width == 1.0f;
  }));
  // The click needs the rectangle from the frame before, and the focus is read after two further
  // frames.
  f.headless.click(left.rect.center());
  f.frame(draw);
  f.frame(draw);
  EXPECT_TRUE(left.has_focus);
  EXPECT_FALSE(right.has_focus);
}

// A key pressed with modifiers held for the whole frame, as a person holds Ctrl.
FrameOutput chord(WidgetFrame& f, const std::function<void(Ui&)>& draw, Key key, Modifiers modifiers) {
  // The modifiers are set both as held state and on the key event, then cleared after the frame so
  // that later typing is not taken for a shortcut.
  f.headless.modifiers = modifiers;
  f.headless.key(key, modifiers);
  FrameOutput out = f.frame(draw);
  f.headless.modifiers = {};
  return out;
}

// Clicks the field's editor, types, and returns the frame output of the typing frame.
FrameOutput type_into(WidgetFrame& f, Form& form, Response& r, const std::string& text) {
  auto draw = [&](Ui& ui) { r = text_field::show(ui, form.options()); };
  // The first frame is there to learn where the editor is; the click is aimed at that rectangle
  // and two frames pass before the text is queued. The caller's Response must be filled here
  // because the lambda aims with it.
  f.frame(draw);
  f.headless.click(r.rect.center());
  f.frame(draw);
  f.frame(draw);
  f.headless.pending.push_back(TextEvent{text});
  return f.frame(draw);
}

TEST(TextField, SecretRevealToggleAndAccessibility) {
  WidgetFrame f;
  Form form;
  Response r;
  auto draw = [&](Ui& ui) { r = text_field::show(ui, form.options()); };
  FrameOutput out = type_into(f, form, r, kCanary);
  EXPECT_EQ(form.text, kCanary);
  EXPECT_TRUE(r.changed);
  const Id id = field_id(f);
  const Id eye = id.with("eye");
  ASSERT_NE(node(out, eye), nullptr);
  EXPECT_EQ(node(out, eye)->label, "Show secret");
  EXPECT_FALSE(text_field::secret_revealed(f.headless.ctx, id));
  // The field starts at the origin and is 260 by 28, so this point lies 14 in from its right end
  // on the centre line.
  const Vec2 eye_centre{260 - 14, 14};
  f.headless.click(eye_centre);
  f.frame(draw);
  EXPECT_TRUE(text_field::secret_revealed(f.headless.ctx, id));
  // The flag is checked right after the click's frame, the label one frame later, once the field
  // has been drawn with the new state.
  out = f.frame(draw);
  EXPECT_EQ(node(out, eye)->label, "Hide secret");
  f.headless.click(eye_centre);
  f.frame(draw);
  EXPECT_FALSE(text_field::secret_revealed(f.headless.ctx, id));
}

TEST(TextField, SecretTextAndHintEndBeforeTheEye) {
  WidgetFrame f;
  Form form;
  const FrameOutput out = f.frame([&](Ui& ui) { text_field::show(ui, form.options()); });
  const AccessNode* editor = node(out, field_id(f).with("text"));
  const AccessNode* eye = node(out, field_id(f).with("eye"));
  ASSERT_NE(editor, nullptr);
  ASSERT_NE(eye, nullptr);
  // At least 4 must stay free between the editor and the toggle, so long text cannot run under the
  // eye.
  EXPECT_LE(editor->bounds.right() + 4.0f, eye->bounds.left()) << editor->bounds.right() << " / " << eye->bounds.left();
}

TEST(TextField, ToggleInDisabledRegionChangesNothing) {
  WidgetFrame f;
  Form form;
  auto draw = [&](Ui& ui) {
    ui.disable();
    text_field::show(ui, form.options());
  };
  // One frame is drawn first so that the click lands on a toggle that is already laid out; being
  // disabled is then the sole reason for it to do nothing.
  f.frame(draw);
  f.headless.click({260 - 14, 14});
  f.frame(draw);
  EXPECT_FALSE(text_field::secret_revealed(f.headless.ctx, field_id(f)));
}

TEST(TextField, SecretNeverCopiedCutOrPublished) {
  for (bool reveal : {false, true}) {
    WidgetFrame f;
    Form form;
    Response r;
    auto draw = [&](Ui& ui) { r = text_field::show(ui, form.options()); };
    // The flag is stored before the first frame, so the text is typed in plain view and the same
    // bans must hold.
    if (reveal) store_bool_flag(f.headless.ctx, field_id(f).with("reveal-secret"), true);
    std::vector<FrameOutput> outputs;
    outputs.push_back(type_into(f, form, r, kCanary));
    // Everything is selected again before each chord, so a copy or cut would have something to
    // take. Ctrl+Insert is the older copy shortcut, and Shift+Delete below the older cut.
    for (Key key : {Key::C, Key::X, Key::Insert}) {
      outputs.push_back(chord(f, draw, Key::A, Modifiers{.ctrl = true}));
      outputs.push_back(chord(f, draw, key, Modifiers{.ctrl = true}));
    }
    outputs.push_back(chord(f, draw, Key::A, Modifiers{.ctrl = true}));
    outputs.push_back(chord(f, draw, Key::Delete, Modifiers{.shift = true}));
    EXPECT_EQ(form.text, kCanary) << reveal;  // nothing was cut
    for (const FrameOutput& out : outputs) {
      EXPECT_FALSE(out.copied_text) << reveal;
      for (const AccessNode* n : out.access_tree.nodes()) {
        EXPECT_EQ(n->value.value_or("").find("canary"), std::string::npos);
        EXPECT_EQ(n->label.value_or("").find("canary"), std::string::npos);
      }
      // Change events carry the text before and after an edit, so they could leak the secret even
      // when the tree does not.
      for (const AccessEvent& e : out.access_events) {
        EXPECT_EQ(e.info.current_text.value_or("").find("canary"), std::string::npos);
        EXPECT_EQ(e.info.previous_text.value_or("").find("canary"), std::string::npos);
      }
    }
  }
}

// The counterpart to the secret test: the same chords do copy and cut in a plain field, which
// shows that the missing clipboard text there comes from secret mode and not from chords that
// never arrive.
TEST(TextField, PlainFieldStillCopies) {
  WidgetFrame f;
  std::string text;
  Response r;
  auto draw = [&](Ui& ui) { r = text_field::show(ui, TextField{.text = text, .id = Id::from_name("name")}); };
  f.frame(draw);
  f.headless.click(r.rect.center());
  f.frame(draw);
  f.frame(draw);
  f.headless.pending.push_back(TextEvent{"Lobby"});
  f.frame(draw);
  chord(f, draw, Key::A, Modifiers{.ctrl = true});
  EXPECT_EQ(chord(f, draw, Key::C, Modifiers{.ctrl = true}).copied_text, "Lobby");
  chord(f, draw, Key::X, Modifiers{.ctrl = true});
  EXPECT_EQ(text, "");
}

TEST(TextField, EscapeKeepsTheTextAndLeavesTheField) {
  WidgetFrame f;
  Form form;
  Response r;
  auto draw = [&](Ui& ui) { r = text_field::show(ui, form.options()); };
  type_into(f, form, r, "abc");
  // Escape gives up the focus but does not undo the edit, so the typed text stays with the caller.
  f.headless.key(Key::Escape);
  f.frame(draw);
  f.frame(draw);
  EXPECT_EQ(form.text, "abc");
  EXPECT_FALSE(r.has_focus);
  EXPECT_FALSE(f.headless.ctx.has_focus(field_id(f).with("text")));
}

TEST(TextField, DiscardedSecretIsGoneFromTheFieldAndTheEditor) {
  WidgetFrame f;
  Form form;
  Response r;
  auto draw = [&](Ui& ui) { r = text_field::show(ui, form.options()); };
  type_into(f, form, r, kCanary);
  store_bool_flag(f.headless.ctx, field_id(f).with("reveal-secret"), true);
  f.frame([&](Ui& ui) {
    draw(ui);
    // Discarding comes after the field has been drawn in the same frame, while the editor still
    // has the focus and its own buffer; both have to go along with the caller's string, and the
    // reveal flag is reset too.
    text_field::discard_secret(ui.ctx(), field_id(f), form.text);
  });
  EXPECT_TRUE(form.text.empty());
  EXPECT_FALSE(text_field::secret_revealed(f.headless.ctx, field_id(f)));
  // Typing goes nowhere, and the editor does not write its old buffer back.
  f.headless.pending.push_back(TextEvent{"x"});
  f.frame(draw);
  chord(f, draw, Key::Z, Modifiers{.ctrl = true});
  f.frame(draw);
  EXPECT_TRUE(form.text.empty());
  EXPECT_FALSE(r.has_focus);
  // Editing again starts from the empty value; undo has nothing of the secret.
  f.headless.click(r.rect.center());
  f.frame(draw);
  f.frame(draw);
  chord(f, draw, Key::Z, Modifiers{.ctrl = true});
  EXPECT_EQ(form.text.find("canary"), std::string::npos);
}

TEST(TextField, SuccessInSecretModeShowsNoCheckMark) {
  // The check mark narrows the editor by 20, the reveal toggle by 29 (its square and a 4-px
  // gap): secret mode wins.
  WidgetFrame f;
  std::string text;
  Response secret, plain;
  f.frame([&](Ui& ui) {
    secret = text_field::show(ui, TextField{.text = text, .state = FieldState::Success, .id = Id::from_name("s"),
                                            .secret = true});
    plain = text_field::show(ui, TextField{.text = text, .state = FieldState::Success, .id = Id::from_name("p")});
  });
  // Both fields are 260 wide, so the editors end at 231 and 240.
  EXPECT_EQ(secret.rect.right(), 260 - 29);
  EXPECT_EQ(plain.rect.right(), 260 - 20);
}

}  // namespace
}  // namespace korvane::orvex
