/*
 * Drives whole frames through the headless context and checks the floating and clipped parts of
 * the toolkit: popups, scroll areas, tooltips, plain areas and a bottom panel. A test's draw
 * closure runs inside `h.frame` and copies rectangles or ids out to locals, which the test then
 * uses to aim input or to compare geometry. So a frame has to be drawn before the first click or
 * move, and input queued between frames shows its effect only after the next one.
 */
#include "toolkit/layers.hpp"

#include <gtest/gtest.h>
#include <imgui.h>

#include <span>

#include "headless.hpp"

namespace korvane::orvex {
namespace {

using testing::Headless;

// One page with a button, a larger widget beneath it and a popup that hangs from the button. The
// fields are refilled on each pass, so between frames they describe the latest pass.
struct PopupScene {
  Id popup_id = Id::from_name("select").with("popup");
  Rect button;
  Rect below;  // a widget of the page that the popup covers
  std::optional<Response> area;
  bool below_hovered = false;
  void operator()(Ui& ui) {
    const Response r = ui.allocate_exact_size({120, 28}, Sense::click_sense());
    button = r.rect;
    // Toggling comes before `below_widget` in the same pass, so the popup call already sees the
    // new state.
    if (r.clicked()) popup::toggle(ui.ctx(), popup_id);
    const Response page = ui.allocate_exact_size({300, 200}, Sense::click_sense());
    below = page.rect;
    below_hovered = page.hovered;
    // The content is 180 wide and the requested width 200, so the test can tell which of the two
    // sets the popup's width.
    area = popup::below_widget(ui, popup_id, r, 200, [](Ui& p) { p.allocate_exact_size({180, 120}, Sense::click_sense()); });
  }
};

TEST(Popup, OpensBelowItsWidgetAndClosesOnOutsidePressOrEscape) {
  Headless h;
  PopupScene scene;
  auto ui = [&](Ui& ui) { scene(ui); };
  h.frame(ui);
  h.click(scene.button.center());
  h.frame(ui);
  EXPECT_TRUE(popup::is_open(h.ctx, scene.popup_id));
  h.frame(ui);
  h.frame(ui);
  ASSERT_TRUE(scene.area);
  // The popup lines up with the button's left edge and leaves a gap of 2 points below it.
  EXPECT_EQ(scene.area->rect.min, (Vec2{scene.button.left(), scene.button.bottom() + 2.0f}));
  EXPECT_EQ(scene.area->rect.width(), 200.0f);
  // The page under the popup is not hovered while the pointer is over the popup.
  h.move_to(scene.area->rect.center());
  h.frame(ui);
  h.frame(ui);
  // Without this check the next one could pass for the wrong reason: a pointer outside the page
  // widget would not hover it either.
  EXPECT_TRUE(scene.below.contains(scene.area->rect.center()));
  EXPECT_FALSE(scene.below_hovered);
  EXPECT_EQ(h.ctx.top_layer_at(scene.area->rect.center()).id, scene.popup_id);
  h.key(Key::Escape);
  h.frame(ui);
  EXPECT_FALSE(popup::is_open(h.ctx, scene.popup_id));
  // Escape has closed the popup, so it is reopened directly to give the outside press something to
  // close.
  popup::open(h.ctx, scene.popup_id);
  h.frame(ui);
  // This point lies inside the 800 by 600 screen but far from the button and its popup.
  h.click({700, 550});
  h.frame(ui);
  EXPECT_FALSE(popup::any_open(h.ctx));
}

TEST(ScrollArea, LimitsHeightAndScrollsWithTheWheel) {
  Headless h;
  ScrollAreaOutput out;
  bool stick = false;
  auto ui = [&](Ui& ui) {
    ScrollAreaOptions options;
    options.id_salt = "options-scroll";
    options.max_height = 256;
    options.stick_to_end = stick;
    out = vertical_scroll_area(ui, options, [](Ui& inner) {
      // Forty rows of 28 make 1120 points before any spacing, well past both the 256 limit and the
      // 1000 checked below.
      for (int i = 0; i < 40; ++i) inner.allocate_exact_size({100, 28}, Sense::click_sense());
    });
  };
  h.frame(ui);
  h.frame(ui);
  EXPECT_EQ(out.rect.height(), 256.0f);
  EXPECT_GT(out.content_size.y, 1000.0f);
  h.move_to(out.rect.center());
  h.frame(ui);
  // A negative vertical delta scrolls towards the end, so the offset grows. The pointer was moved
  // over the area a frame earlier so that the wheel has a target.
  h.pending.push_back(WheelEvent{{0, -200}, {}});
  h.frame(ui);
  h.frame(ui);
  EXPECT_GT(out.offset, 0.0f);
}

TEST(ScrollArea, ShrinksToShortContent) {
  Headless h;
  ScrollAreaOutput out;
  auto ui = [&](Ui& ui) {
    ScrollAreaOptions options;
    options.max_height = 256;
    out = vertical_scroll_area(ui, options, [](Ui& inner) { inner.allocate_exact_size({100, 40}, Sense::hover()); });
  };
  h.frame(ui);
  h.frame(ui);
  // `max_height` is only an upper bound: content 40 high gives an area of 40, not 256.
  EXPECT_EQ(out.rect.height(), 40.0f);
}

TEST(Tooltip, AppearsAfterTheDelay) {
  Headless h;
  Rect rect;
  Id id;
  auto ui = [&](Ui& ui) {
    const Response r = ui.allocate_exact_size({40, 40}, Sense::click_sense());
    rect = r.rect;
    id = r.id;
    popup::tooltip_text(ui, r, "Minimize");
  };
  h.frame(ui);
  h.move_to(rect.center());
  const FrameOutput waiting = h.frame(ui);
  // No input will arrive while the pointer rests, so the waiting tooltip has to ask for a later
  // frame itself.
  EXPECT_TRUE(waiting.repaint_after.has_value());
  // The tooltip's layer id is derived from the widget's id, which lets the test look for the layer
  // without drawing anything of its own.
  EXPECT_FALSE(h.ctx.layer_rect(id.with("orvex-tooltip")));
  // Only the clock moves here. The pointer stays put, so the elapsed second alone brings up the
  // tooltip.
  h.time += 1.0;
  h.frame(ui);
  EXPECT_TRUE(h.ctx.layer_rect(id.with("orvex-tooltip")));
}

TEST(Area, FadesInAndRegistersItsLayer) {
  Headless h;
  const Id id = Id::from_name("startup-dialog");
  auto ui = [&](Ui&) {
    AreaOptions options;
    options.id = id;
    options.order = Order::foreground;
    options.position = {100, 100};
    options.fade_in = 0.1f;
    show_area(h.ctx, options, [&](Ui& area) { area.allocate_exact_size({200, 100}, Sense::hover()); });
    // Registered on each pass under the same order and id as the area, so that `top_modal` names
    // this layer.
    h.ctx.register_modal(LayerId{Order::foreground, id});
  };
  const FrameOutput first = h.frame(ui);
  EXPECT_TRUE(first.repaint_after.has_value());  // still fading in (and sized for the first time)
  h.frame(ui);
  // The position {100, 100} plus the allocated 200 by 100 gives the far corner {300, 200}.
  EXPECT_EQ(h.ctx.layer_rect(id), (Rect{{100, 100}, {300, 200}}));
  EXPECT_EQ(h.ctx.top_modal()->id, id);
  // These frames outlast the 0.1 second fade. A repaint request after that would keep an idle
  // window redrawing.
  for (int i = 0; i < 8; ++i) h.frame(ui);
  EXPECT_FALSE(h.frame(ui).repaint_after.has_value());  // fully shown: idle again
}

// A popup's shadow reaches past the area's content; the drawing must not be cut off at the area's
// bounds, or a shaded wedge shows past the popup's rounded corners.
TEST(Area, PaintsBeyondItsContentUpToTheScreen) {
  Headless h;
  const Id id = Id::from_name("menu");
  const Rect content = Rect::from_min_size({100, 100}, {200, 100});
  auto ui = [&](Ui&) {
    AreaOptions options;
    options.id = id;
    options.order = Order::foreground;
    options.position = content.min;
    show_area(h.ctx, options, [&](Ui& area) {
      // Paints from {70, 70} to {330, 230} but allocates only the content below, so the layer's
      // rectangle must stay at the content's size.
      area.painter().rect_filled(content.expand(30), {}, Color::from_rgba_unmultiplied(0, 0, 0, 100));
      area.allocate_exact_size(content.size(), Sense::hover());
    });
  };
  h.frame(ui);
  // The first frame also sizes the area, so the clip rectangles are read from the second.
  const FrameOutput output = h.frame(ui);
  EXPECT_EQ(h.ctx.layer_rect(id), content);
  ASSERT_NE(output.draw_data, nullptr);
  bool drawn = false;
  for (const ImDrawList* list : std::span(output.draw_data->CmdLists, output.draw_data->CmdListsCount)) {
    for (const ImDrawCmd& command : list->CmdBuffer) {
      if (command.ElemCount == 0) continue;
      drawn = true;
      // ImGui's `ClipRect` holds the minimum corner in x and y and the maximum corner in z and w.
      EXPECT_LE(command.ClipRect.x, content.min.x - 30);
      EXPECT_LE(command.ClipRect.y, content.min.y - 30);
      EXPECT_GE(command.ClipRect.z, content.max.x + 30);
      EXPECT_GE(command.ClipRect.w, content.max.y + 30);
    }
  }
  // Guards against the loop passing because it found no command to check.
  EXPECT_TRUE(drawn);
}

TEST(BottomPanel, TakesExactHeightFromTheRegion) {
  Headless h;
  Response panel;
  Rect rest;
  h.frame([&](Ui& ui) {
    panel = bottom_panel(ui, "korvane-statusbar", 28, [](Ui&) {});
    // Read after the panel in the same pass: the panel has already taken its 28 points from the
    // region, which leaves 600 - 28 = 572 for what is drawn next.
    rest = ui.max_rect();
  });
  EXPECT_EQ(panel.rect, (Rect{{0, 572}, {800, 600}}));
  EXPECT_EQ(rest.max.y, 572.0f);
}

}  // namespace
}  // namespace korvane::orvex
