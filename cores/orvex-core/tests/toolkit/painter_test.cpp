/*
 * Checks painting at two levels. `RecordingPainter` keeps the shapes as data, which shows opacity,
 * clipping, slots and shadow geometry before anything is rendered. The headless tests draw real
 * frames instead and read ImGui's commands and vertices, which shows what the draw list target
 * makes of the same calls.
 */
#include "toolkit/painter.hpp"

#include <gtest/gtest.h>
#include <imgui.h>

#include "headless.hpp"
#include "toolkit/recording_painter.hpp"

namespace korvane::orvex {
namespace {

using testing::Headless;

TEST(Painter, OpacityScalesEveryColour) {
  RecordingPainter p;
  Painter faded = p.painter().with_opacity(0.5f);
  // Colours are premultiplied, so fading scales all four channels. White goes from 255 to 127.5,
  // rounded to 128; the grey stroke goes from 128 to 64 while its alpha goes from 255 to 128.
  faded.rect(Rect::from_min_size({0, 0}, {10, 10}), {}, Color::white(), {1.0f, Color::from_hex(0x808080)}, StrokeKind::middle);
  Mesh mesh;
  mesh.vertices = {{{0, 0}, Color::white()}, {{1, 0}, Color::white()}, {{0, 1}, Color::black()}};
  mesh.indices = {0, 1, 2};
  faded.mesh(mesh);
  const auto rect = p.shapes_of<RectShape>().at(0);
  EXPECT_EQ(rect.fill, Color::from_rgba_premultiplied(128, 128, 128, 128));
  EXPECT_EQ(rect.stroke.color, Color::from_rgba_premultiplied(64, 64, 64, 128));
  // The black vertex has no colour to scale, so only its alpha shows the fade.
  EXPECT_EQ(p.shapes_of<Mesh>().at(0).vertices[2].color, Color::from_rgba_premultiplied(0, 0, 0, 128));
  // A factor that is not a number is ignored and the current 0.5 stays, which keeps NaN out of
  // later colours.
  EXPECT_EQ(faded.with_opacity(NAN).opacity(), 0.5f);
}

TEST(Painter, ImagesCarryTheirTextureAndFadeTheirTint) {
  RecordingPainter p;
  const Rect rect = Rect::from_min_size({10, 20}, {160, 90});
  p.painter().image(rect, 7);
  p.painter().image(rect, 0);  // no texture: nothing to draw
  p.painter().with_opacity(0.5f).image(rect, 8, {0, 0}, {0.5f, 1});
  const auto images = p.shapes_of<ImageShape>();
  // Three calls but two shapes, so index 1 below is the faded image with texture 8.
  ASSERT_EQ(images.size(), 2u);
  EXPECT_EQ(images[0].rect, rect);
  EXPECT_EQ(images[0].texture, 7u);
  EXPECT_EQ(images[0].uv_max, (Vec2{1, 1}));
  EXPECT_EQ(images[0].tint, Color::white());
  EXPECT_EQ(images[1].uv_max, (Vec2{0.5f, 1}));
  EXPECT_EQ(images[1].tint, Color::from_rgba_premultiplied(128, 128, 128, 128));

  Headless h;
  const FrameOutput out = h.frame([&](Ui& ui) { ui.painter().image(rect, 9); });
  bool drawn = false;
  for (int i = 0; i < out.draw_data->CmdListsCount; ++i) {
    for (const ImDrawCmd& cmd : out.draw_data->CmdLists[i]->CmdBuffer) {
      // The texture number reaches ImGui unchanged as its texture id. One matching command is
      // enough, since the frame may hold others.
      drawn = drawn || cmd.TextureId == reinterpret_cast<ImTextureID>(std::uintptr_t{9});
    }
  }
  EXPECT_TRUE(drawn);
}

TEST(Painter, ClipNarrowsAndIsRecorded) {
  RecordingPainter p(nullptr, Rect::from_min_size({0, 0}, {100, 100}));
  p.painter().with_clip_rect(Rect::from_min_size({50, 50}, {100, 100})).circle_filled({60, 60}, 5, Color::white());
  // The new clip is intersected with the old one: 50 to 150 within 0 to 100 leaves 50 to 100 on
  // both axes.
  EXPECT_EQ(p.shapes().at(0).clip, (Rect{{50, 50}, {100, 100}}));
}

TEST(Painter, SlotsKeepTheirPlaceInPaintOrder) {
  RecordingPainter p;
  // Reserving holds a place in the paint order, so a background can be filled in once the content
  // above it is drawn. Filling replaces the placeholder and appends nothing, hence two shapes
  // below.
  const PaintSlot background = p.painter().reserve_slot();
  p.painter().line_segment({0, 0}, {1, 1}, {1, Color::white()});
  p.painter().fill_slot(background, RectShape{Rect::from_min_size({0, 0}, {5, 5}), {}, Color::black(), {}, StrokeKind::inside, 0});
  const auto shapes = p.shapes();
  ASSERT_EQ(shapes.size(), 2u);
  EXPECT_TRUE(std::holds_alternative<RectShape>(shapes[0].shape));
  EXPECT_TRUE(std::holds_alternative<LineShape>(shapes[1].shape));
}

TEST(Painter, ShadowShape) {
  const RectShape s = shadow_shape(Shadow{{0, 4}, 14, 2, Color::from_rgba_unmultiplied(0, 0, 0, 72)},
                                   Rect::from_min_size({10, 10}, {100, 50}), CornerRadius::same(254));
  // The rectangle from {10, 10} to {110, 60} moves down by 4 and then grows by 2 on each side. The
  // blur of 14 does not enlarge it and is carried separately.
  EXPECT_EQ(s.rect, (Rect{{8, 12}, {112, 66}}));
  // The radius grows with the spread, but 254 + 2 would be 256, so it is capped at 255.
  EXPECT_EQ(s.radius, CornerRadius::same(255));
  EXPECT_EQ(s.blur_width, 14.0f);
}

// The colours of the root draw list's vertices in index order.
std::vector<ImU32> drawn_colours(const FrameOutput& out) {
  std::vector<ImU32> colours;
  for (int l = 0; l < out.draw_data->CmdListsCount; ++l) {
    const ImDrawList* list = out.draw_data->CmdLists[l];
    for (const ImDrawCmd& cmd : list->CmdBuffer) {
      for (unsigned i = 0; i < cmd.ElemCount; ++i) {
        // A command's indices start at `IdxOffset` and count from its `VtxOffset`, so both offsets
        // are needed to find the vertex. Walking them this way yields colours in the order they
        // are painted, one for each triangle corner.
        colours.push_back(list->VtxBuffer[int(cmd.VtxOffset + list->IdxBuffer[int(cmd.IdxOffset + i)])].col);
      }
    }
  }
  return colours;
}

TEST(DrawListTarget, SlotFilledLaterIsDrawnFirst) {
  Headless h;
  const Color red = Color::from_rgb(255, 0, 0), blue = Color::from_rgb(0, 0, 255);
  const FrameOutput out = h.frame([&](Ui& ui) {
    const PaintSlot slot = ui.painter().reserve_slot();
    ui.painter().rect_filled(Rect::from_min_size({10, 10}, {20, 20}), {}, red);
    ui.painter().fill_slot(slot, RectShape{Rect::from_min_size({0, 0}, {50, 50}), {}, blue, {}, StrokeKind::inside, 0});
  });
  const auto colours = drawn_colours(out);
  ASSERT_FALSE(colours.empty());
  // Blue was filled in last but its slot was reserved first, so it has to come out first and lie
  // beneath the red.
  EXPECT_EQ(colours.front(), blue.to_imgui());
  // Alpha is masked out because an anti-aliased fill ends in transparent edge vertices that keep
  // the fill's colour.
  EXPECT_EQ(colours.back() & 0x00FFFFFFu, red.to_imgui() & 0x00FFFFFFu);
}

TEST(DrawListTarget, BlurredShadowFadesToTransparent) {
  Headless h;
  const FrameOutput out = h.frame([&](Ui& ui) {
    ui.painter().shadow(Rect::from_min_size({100, 100}, {80, 40}), CornerRadius::same(6),
                        Shadow{{0, 4}, 14, 0, Color::from_rgba_unmultiplied(0, 0, 0, 72)});
  });
  const auto colours = drawn_colours(out);
  bool has_solid = false, has_clear = false;
  for (ImU32 c : colours) {
    // The top byte is alpha: 72 is the shadow's own strength, and 0 is the outer edge where the
    // blur has run out.
    has_solid |= (c >> 24) == 72;
    has_clear |= (c >> 24) == 0;
  }
  EXPECT_TRUE(has_solid);
  EXPECT_TRUE(has_clear);
}

TEST(DrawListTarget, StrokePlacementMovesTheOutline) {
  // An inside stroke stays within the rectangle; an outside one lies beyond it.
  for (StrokeKind kind : {StrokeKind::inside, StrokeKind::outside}) {
    Headless h;
    const Rect rect = Rect::from_min_size({100, 100}, {50, 30});
    const FrameOutput out = h.frame([&](Ui& ui) { ui.painter().rect_stroke(rect, {}, {4.0f, Color::white()}, kind); });
    float min_x = 1e9f;
    for (int l = 0; l < out.draw_data->CmdListsCount; ++l) {
      for (const ImDrawVert& v : out.draw_data->CmdLists[l]->VtxBuffer) {
        // Only opaque vertices count, so that transparent fringe vertices cannot shift the
        // measured edge.
        if ((v.col >> 24) == 255) min_x = std::min(min_x, v.pos.x);
      }
    }
    // ImGui's textured anti-aliased lines reach one point beyond half the width.
    if (kind == StrokeKind::inside) {
      // The stroke is 4 wide, so its centre line runs 2 inside the edge at 102. Half the width
      // plus the extra point makes 3, which puts the outermost vertex at 99.
      EXPECT_NEAR(min_x, 102.0f - 3.0f, 0.01f);
    } else {
      // Here the centre line lies 2 outside the edge at 98, so the outermost vertex is at 95.
      EXPECT_NEAR(min_x, 98.0f - 3.0f, 0.01f);
    }
  }
}

}  // namespace
}  // namespace korvane::orvex
