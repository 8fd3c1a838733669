/*
 * Checks the select's widths, colours, text filter and arrow-key stepping as pure functions, then
 * the full widget with its searchable dropdown in a headless frame. A form object owns the query,
 * the selected index and the items; the widget edits the first two in place, and tests read them
 * back after each frame. Filtering yields indices into the original item list, and stepping moves
 * through the enabled ones, so a selection keeps its meaning whatever the query is. Opening,
 * focusing the search field and typing take successive frames.
 */
#include "components/select/popup.hpp"
#include "components/select/widget.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "theme/color_mix.hpp"
#include "toolkit/layers.hpp"
#include "widget_frame.hpp"

namespace korvane::orvex {
namespace {

using testing::WidgetFrame;

TEST(SelectWidths, FieldAndDropdown) {
  struct Case {
    std::optional<float> width;
    float available;
    std::optional<float> popup;
    float window;
    float field;
    float dropdown;
  };
  // The field defaults to 180, cut to the available width. The dropdown is at least 220 and at
  // least as wide as the field, limited to the window less 24 but never below 140: a window of 200
  // gives 176, one of 100 gives 140 instead of 76. NAN takes the full available width or window
  // limit.
  const Case cases[] = {
      {std::nullopt, 500, std::nullopt, 800, 180, 220}, {std::nullopt, 60, std::nullopt, 800, 72, 220},
      {std::nullopt, 60, std::nullopt, 200, 72, 176},   {std::nullopt, 60, std::nullopt, 100, 72, 140},
      {std::nullopt, 500, 400.0f, 300, 180, 276},       {300, 500, std::nullopt, 800, 300, 300},
      {NAN, 250, NAN, 800, 250, 776},
  };
  for (const Case& c : cases) {
    const float w0 = select::base_width(c.width, c.available);
    // The base width comes back without the field's minimum of 72, so that is applied here. The
    // dropdown gets the unraised value.
    EXPECT_EQ(std::max(w0, 72.0f), c.field) << c.available;
    EXPECT_EQ(select::popup_width(c.popup, w0, c.window), c.dropdown) << c.window;
  }
}

TEST(SelectColors, HoverAndEmphasis) {
  for (const Theme& theme : {Theme::dark_theme(), Theme::light_theme()}) {
    const Color base = theme.dark ? color::lerp(theme.surface_raised, theme.surface_hover, 0.72f) : theme.surface_raised;
    const SelectColors idle = select::colors(theme, 0, false);
    EXPECT_EQ(idle.fill, base);
    EXPECT_EQ(idle.border, color::lerp(base, theme.border, theme.dark ? 0.36f : 0.48f));
    EXPECT_EQ(idle.border_width, 1.0f);
    const SelectColors open = select::colors(theme, 1, true);
    EXPECT_EQ(open.fill, color::lerp(base, theme.surface_hover, 0.7f));
    EXPECT_EQ(open.border, theme.accent);
    EXPECT_EQ(open.border_width, 1.5f);
  }
}

TEST(SelectFilter, UnicodeCaseAndDetailLines) {
  EXPECT_EQ(select::normalize_query("  AXIS \t"), "axis");
  // Trimming must cover the no-break and ideographic spaces, and lowering must reach beyond ASCII,
  // or accented and Cyrillic labels would match only in their exact case.
  EXPECT_EQ(select::normalize_query("\u00A0ÉCRAN\u3000"), "écran");
  EXPECT_EQ(select::lower_case("КАМЕРА Ωμέγα"), "камера ωμέγα");
  const std::vector<SelectItem> items = {
      {.label = "Axis"},
      {.detail = "/Streaming/Channels/101", .label = "Hikvision"},
      {.label = "Камера Dahua", .enabled = false},
      {.detail = "/live/ch00_0", .label = "Uniview"},
  };
  struct Case {
    std::string query;
    std::vector<std::size_t> indices;
  };
  // The query is matched against label and detail alike: "channels" finds item 1 through its
  // detail line. Blank queries keep everything, and disabled items stay in the result.
  const Case cases[] = {
      {"", {0, 1, 2, 3}},    {"   ", {0, 1, 2, 3}}, {"AXIS", {0}}, {"hik", {1}}, {"channels", {1}},
      {"КАМЕРА", {2}},       {"i", {0, 1, 3}},      {"zzz", {}},
  };
  for (const Case& c : cases) {
    std::vector<std::size_t> got;
    for (const auto& [index, item] : select::filter_options(items, select::normalize_query(c.query))) got.push_back(index);
    EXPECT_EQ(got, c.indices) << c.query;
  }
  // Disabled items are dropped only here, so they remain visible in the list but cannot be stepped
  // to.
  EXPECT_EQ(select::enabled_options(select::filter_options(items, "")), (std::vector<std::size_t>{0, 1, 3}));
}

TEST(SelectKeyboard, StepTargets) {
  const std::vector<std::size_t> enabled = {1, 3, 4};
  struct Case {
    std::optional<std::size_t> selected;
    int step;
    std::optional<std::size_t> target;
  };
  // A selection missing from the enabled list counts as none: from 2, a step down goes to the
  // first entry, 1, and not to the nearby 3. Steps past either end wrap around.
  const Case cases[] = {
      {std::nullopt, +1, 1}, {std::nullopt, -1, 4}, {4, +1, 1}, {1, -1, 4}, {3, +1, 4},
      {2, +1, 1},            {2, -1, 4},            {9, +1, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(select::step_target(enabled, c.selected, c.step), c.target) << c.selected.value_or(99) << " " << c.step;
  }
  // With nothing enabled there is no target, and the step must not index into the empty list.
  EXPECT_EQ(select::step_target({}, 1, 1), std::nullopt);
}

struct Form {
  std::string query;
  std::optional<std::size_t> selected;
  // Index 2 is disabled and sits between two other matches for "hik", so arrow stepping has
  // something to skip.
  std::vector<SelectItem> items = {
      {.label = "Axis"},
      {.detail = "/Streaming/Channels/101", .label = "Hikvision"},
      {.label = "Hikvision (legacy)", .enabled = false},
      {.label = "Hikvision NVR"},
      {.label = "Dahua"},
  };
  Response last;
  bool disabled = false;
  void operator()(Ui& ui) {
    if (disabled) ui.disable();
    last = select::show(ui, Select{.id = Id::from_name("rtsp-wall-vendor-select"),
                                   .search = SelectSearch{.query = query, .hint = "Search vendors"}},
                        selected, items);
  }
};

Id popup_of(WidgetFrame& f) {
  // Follows the same id nesting as the widget; if that changes, the open checks would ask about a
  // popup that does not exist.
  return f.headless.ctx.root_id().with("widgets").with(Id::from_name("rtsp-wall-vendor-select")).with("popup");
}

void press_key(WidgetFrame& f, Form& form, Key key) {
  f.headless.key(key);
  f.frame([&](Ui& ui) { form(ui); });
}

TEST(Select, ShowsThePromptAndKeepsAnOutOfRangeIndex) {
  WidgetFrame f;
  Form form;
  // Five items make 9 out of range. The field falls back to the prompt but leaves the caller's
  // index alone.
  form.selected = 9;
  const FrameOutput out = f.frame([&](Ui& ui) { form(ui); });
  EXPECT_EQ(form.last.rect.size(), (Vec2{180, 28}));
  EXPECT_EQ(form.selected, 9u);
  const AccessNode* node = out.access_tree.find(form.last.id);
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->label, "Select…");
}

TEST(Select, FiltersAndPicksWithTheArrowKeys) {
  WidgetFrame f;
  Form form;
  form.query = "old query";
  auto draw = [&](Ui& ui) { form(ui); };
  f.frame(draw);
  f.headless.click(form.last.rect.center());
  f.frame(draw);
  EXPECT_TRUE(popup::is_open(f.headless.ctx, popup_of(f)));
  EXPECT_EQ(form.query, "");  // opening empties the query
  // The search field is never clicked: it takes focus on its own once the dropdown opens, and
  // these frames let it start editing before the text arrives.
  f.frame(draw);
  f.frame(draw);
  f.headless.pending.push_back(TextEvent{"HIK"});
  f.frame(draw);
  EXPECT_EQ(form.query, "HIK");
  // "HIK" leaves items 1, 2 and 3, of which 1 and 3 are enabled. Starting without a selection, the
  // steps go 1, 3, back to 1, then up to 3. The dropdown stays open throughout.
  press_key(f, form, Key::ArrowDown);
  EXPECT_EQ(form.selected, 1u);
  EXPECT_TRUE(form.last.changed);
  press_key(f, form, Key::ArrowDown);
  EXPECT_EQ(form.selected, 3u);  // the disabled option is skipped
  press_key(f, form, Key::ArrowDown);
  EXPECT_EQ(form.selected, 1u);  // wraps
  press_key(f, form, Key::ArrowUp);
  EXPECT_EQ(form.selected, 3u);
  EXPECT_TRUE(popup::is_open(f.headless.ctx, popup_of(f)));

  // Escape clears the query first, then leaves the search field, then closes the dropdown.
  press_key(f, form, Key::Escape);
  EXPECT_EQ(form.query, "");
  EXPECT_TRUE(popup::is_open(f.headless.ctx, popup_of(f)));
  press_key(f, form, Key::Escape);
  // The search field needs this extra frame to give up focus, so that the next Escape reaches the
  // dropdown.
  f.frame(draw);
  EXPECT_TRUE(popup::is_open(f.headless.ctx, popup_of(f)));
  press_key(f, form, Key::Escape);
  EXPECT_FALSE(popup::is_open(f.headless.ctx, popup_of(f)));
  EXPECT_EQ(form.selected, 3u);
}

TEST(Select, ClickingAnOptionChoosesItAndCloses) {
  WidgetFrame f;
  Form form;
  auto draw = [&](Ui& ui) { form(ui); };
  f.frame(draw);
  f.headless.click(form.last.rect.center());
  f.frame(draw);
  f.frame(draw);
  // Find the Dahua row through the accessibility tree.
  const FrameOutput out = f.frame(draw);
  Rect row;
  // Nothing is selected yet, so the field shows its prompt and "Dahua" can only name the row.
  for (const AccessNode* n : out.access_tree.nodes()) {
    if (n->label == "Dahua") row = n->bounds;
  }
  // Stops here if the row was not found, as the click below would otherwise land on an arbitrary
  // point.
  ASSERT_TRUE(row.is_positive());
  f.headless.click(row.center());
  f.frame(draw);
  EXPECT_EQ(form.selected, 4u);
  EXPECT_TRUE(form.last.changed);
  f.frame(draw);
  EXPECT_FALSE(popup::is_open(f.headless.ctx, popup_of(f)));
}

TEST(Select, DropdownPiecesFollowEachOtherWithoutTheCallersSpacing) {
  WidgetFrame f;
  Form form;
  auto draw = [&](Ui& ui) {
    // Deliberately large spacing: if the dropdown inherited it, every gap between its pieces would
    // grow by 16 and the sum below would no longer hold.
    ui.set_item_spacing({8, 16});
    form(ui);
  };
  f.frame(draw);
  f.headless.click(form.last.rect.center());
  f.frame(draw);
  f.frame(draw);
  const FrameOutput out = f.frame(draw);
  Rect first_row;
  for (const AccessNode* n : out.access_tree.nodes()) {
    if (n->label == "Axis") first_row = n->bounds;
  }
  ASSERT_TRUE(first_row.is_positive());
  // 5 inside the frame and 2 above the 24-point search field; 3, a 6-point separator band and 2 below it.
  EXPECT_EQ(first_row.top(), form.last.rect.bottom() + 5 + 2 + 24 + 3 + 6 + 2);
}

TEST(Select, ClickOutsideClosesAndDisablingCloses) {
  WidgetFrame f;
  Form form;
  auto draw = [&](Ui& ui) { form(ui); };
  f.frame(draw);
  f.headless.click(form.last.rect.center());
  f.frame(draw);
  // The point must lie outside both the field and the dropdown, since a click on either is handled
  // differently.
  f.headless.click({500, 380});
  f.frame(draw);
  EXPECT_FALSE(popup::is_open(f.headless.ctx, popup_of(f)));
  f.headless.click(form.last.rect.center());
  f.frame(draw);
  EXPECT_TRUE(popup::is_open(f.headless.ctx, popup_of(f)));
  // Disabling takes effect in the very next frame, without any input, so no dropdown is left open
  // over a field that no longer responds.
  form.disabled = true;
  f.frame(draw);
  EXPECT_FALSE(popup::is_open(f.headless.ctx, popup_of(f)));
}

}  // namespace
}  // namespace korvane::orvex
