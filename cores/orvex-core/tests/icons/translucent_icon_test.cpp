// A translucent icon must look like the opaque icon laid over the background once at that alpha:
// painted through ImGui's own tessellation and rasterised as the renderer blends, the crossing of
// two strokes is no darker than a single stroke.
#include <gtest/gtest.h>
#include <imgui.h>

#include <cstdlib>
#include <functional>

#include "draw_data_raster.hpp"
#include "icons/paint.hpp"
#include "toolkit/draw_list_target.hpp"

namespace korvane::orvex::icons {
namespace {

using testing::RgbaImage;

constexpr int kSide = 48;
constexpr IconId kClose = 76;  // two strokes crossing at the centre
const Color kInk = Color::from_rgb(20, 24, 32);
const ImU32 kBackground = IM_COL32(255, 255, 255, 255);

// The picture of what `draw` paints, on a white square of kSide points at framebuffer scale 1.
RgbaImage render_on_white(const std::function<void(const Painter&)>& draw) {
  ImGuiContext* context = ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;
  io.LogFilename = nullptr;
  io.DisplaySize = {float(kSide), float(kSide)};
  io.DeltaTime = 1.0f / 60.0f;
  io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
  unsigned char* atlas = nullptr;
  int atlas_width = 0, atlas_height = 0;
  io.Fonts->GetTexDataAsRGBA32(&atlas, &atlas_width, &atlas_height);
  ImGui::NewFrame();
  {
    DrawListTarget target(ImGui::GetForegroundDrawList(), nullptr);
    draw(Painter(&target, nullptr, Rect::everything()));
  }
  ImGui::Render();
  RgbaImage image(kSide, kSide, kBackground);
  testing::rasterise(*ImGui::GetDrawData(), {atlas, atlas_width, atlas_height}, image);
  ImGui::DestroyContext(context);
  return image;
}

// Where the opaque picture has ink, the translucent one must be that ink faded once:
// background + alpha × (opaque − background), within rounding.
void expect_faded_once(const RgbaImage& opaque, const RgbaImage& translucent, float alpha) {
  int inked = 0;
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) {
      for (int c = 0; c < 3; ++c) {
        const float below = 255.0f;
        const float expected = below + alpha * (float(opaque.at(x, y)[c]) - below);
        ASSERT_NEAR(float(translucent.at(x, y)[c]), expected, 2.0f) << "pixel " << x << "," << y << " channel " << c;
      }
      if (opaque.at(x, y)[1] < 128) ++inked;
    }
  }
  EXPECT_GT(inked, 100);
}

TEST(TranslucentIcon, CrossingStrokesAreNoDarkerThanOneStroke) {
  const Rect square = Rect::from_min_size({0, 0}, {float(kSide), float(kSide)});
  const RgbaImage opaque = render_on_white([&](const Painter& p) { paint(kClose, p, square, kInk); });
  const RgbaImage half = render_on_white([&](const Painter& p) { paint(kClose, p, square, kInk.with_alpha(128)); });
  const RgbaImage faded = render_on_white([&](const Painter& p) { paint(kClose, p.with_opacity(0.5f), square, kInk); });

  // The centre pixel lies where both strokes cross; the one at design (7, 7) on one stroke only.
  const std::uint8_t* crossing = half.at(kSide / 2, kSide / 2);
  const std::uint8_t* single = half.at(int(7 * kSide / 20.0f), int(7 * kSide / 20.0f));
  EXPECT_LE(std::abs(int(crossing[0]) - int(single[0])), 1) << int(crossing[0]) << " against " << int(single[0]);
  EXPECT_NEAR(single[0], 255 + 128.0f / 255.0f * (20 - 255), 2.0f);
  expect_faded_once(opaque, half, 128.0f / 255.0f);
  expect_faded_once(opaque, faded, 0.5f);
}

TEST(TranslucentIcon, AGroupOfOverlappingShapesIsFadedAsOneLayer) {
  const Color red = Color::from_rgb(200, 0, 0);
  const std::vector<Shape> squares{RectShape{Rect{{4, 4}, {30, 30}}, {}, red, {}, StrokeKind::inside, 0},
                                   RectShape{Rect{{18, 18}, {44, 44}}, {}, red, {}, StrokeKind::inside, 0}};
  const RgbaImage opaque = render_on_white([&](const Painter& p) { p.group(squares, 1.0f); });
  const RgbaImage layer = render_on_white([&](const Painter& p) { p.group(squares, 0.5f); });
  expect_faded_once(opaque, layer, 0.5f);
  EXPECT_EQ(layer.at(24, 24)[1], layer.at(10, 10)[1]);  // overlap against one square alone
  // A fully faded group paints nothing.
  const RgbaImage none = render_on_white([&](const Painter& p) { p.group(squares, 0.0f); });
  EXPECT_EQ(none.at(24, 24)[1], 255);
}

}  // namespace
}  // namespace korvane::orvex::icons
