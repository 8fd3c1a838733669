// Renders every icon at 16, 24 and 48 pt, in a dark and a light theme, opaque and at half
// alpha, through ImGui's own tessellation into a PNG beside the test binary, for people to
// look at; and checks that every icon leaves ink in its cell.
#include <gtest/gtest.h>
#include <imgui.h>

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>

#include "draw_data_raster.hpp"
#include "icons/paint.hpp"
#include "theme/theme.hpp"
#include "toolkit/draw_list_target.hpp"

namespace korvane::orvex::icons {
namespace {

using testing::RgbaImage;

struct Band {
  Color background;
  Color ink;
};

// Icons stand on the surface in the theme's text colour, as in the application's cards.
const Band kThemes[] = {{Theme::dark_theme().surface, Theme::dark_theme().text},
                        {Theme::light_theme().surface, Theme::light_theme().text}};
constexpr float kSizes[] = {16, 24, 48};
constexpr float kBandHeight = 56, kBandWidth = 232, kLabelHeight = 14, kGap = 6;
// The gap is counted on the right and bottom of a cell, so cells are 238 by 132, and the sheet
// adds one leading gap: 6 + 8 × 238 = 1910 across.
constexpr float kCellWidth = kBandWidth + kGap, kCellHeight = kLabelHeight + 2 * kBandHeight + kGap;
constexpr int kColumns = 8;
constexpr int kRows = (kIconCount + kColumns - 1) / kColumns;
const Color kSheet = Color::from_hex(0x2A2C31);

// Fills rows from left to right: id 9 is column 1 of row 1, so its cell starts at (244, 138).
Vec2 cell_origin(int id) { return {kGap + (id % kColumns) * kCellWidth, kGap + (id / kColumns) * kCellHeight}; }

// The square of one icon in a band: three sizes opaque, then three at half alpha.
Rect icon_square(Vec2 band, int variant) {
  // Each left edge clears the icon before it: 6 + 16 + 8 = 30, then 30 + 24 + 8 = 62. The last
  // icon ends at 178 + 48 = 226, inside the 232 of the band.
  constexpr float x_of[] = {6, 30, 62, 122, 146, 178};
  const float side = kSizes[variant % 3];
  return Rect::from_min_size({band.x + x_of[variant], band.y + (kBandHeight - side) / 2}, {side, side});
}

Vec2 band_origin(int id, int theme) { return cell_origin(id) + Vec2{0, kLabelHeight + theme * kBandHeight}; }

// The band goes down before its icons because later shapes blend over earlier ones.
void paint_sheet(ImDrawList* draw_list) {
  DrawListTarget target(draw_list, nullptr);
  const Painter painter(&target, nullptr, Rect::everything());
  for (int id = 0; id < kIconCount; ++id) {
    const Vec2 cell = cell_origin(id);
    const std::string label = std::to_string(id);
    draw_list->AddText({cell.x + 2, cell.y}, Color::from_hex(0xC8CCD4).to_imgui(), label.c_str());
    for (int theme = 0; theme < 2; ++theme) {
      const Vec2 band = band_origin(id, theme);
      painter.rect_filled(Rect::from_min_size(band, {kBandWidth, kBandHeight}), CornerRadius::same(4),
                          kThemes[theme].background);
      const Color ink = kThemes[theme].ink;
      for (int variant = 0; variant < 6; ++variant) {
        paint(static_cast<IconId>(id), painter, icon_square(band, variant), variant < 3 ? ink : ink.with_alpha(128));
      }
    }
  }
}

// Sums the differences of the three colour channels, so 20 + 20 + 20 is still background and 21 +
// 20 + 20 is ink. The layout gives whole coordinates, so the casts to int lose nothing.
bool has_ink(const RgbaImage& image, const Rect& square, Color background) {
  for (int y = int(square.min.y); y < int(square.max.y); ++y) {
    for (int x = int(square.min.x); x < int(square.max.x); ++x) {
      const std::uint8_t* p = image.at(x, y);
      if (std::abs(p[0] - background.r()) + std::abs(p[1] - background.g()) + std::abs(p[2] - background.b()) > 60) {
        return true;
      }
    }
  }
  return false;
}

std::filesystem::path beside_test_binary(const char* name) {
  // Resolving the running executable's link makes the folder independent of the working directory.
  return std::filesystem::read_symlink("/proc/self/exe").parent_path() / name;
}

TEST(IconContactSheet, EveryIconInkedAtEverySizeThemeAndAlpha) {
  ImGuiContext* context = ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;
  io.LogFilename = nullptr;
  io.DisplaySize = {kGap + kColumns * kCellWidth, kGap + kRows * kCellHeight};
  io.DeltaTime = 1.0f / 60.0f;
  // Lets ImGui split a large list into commands with their own vertex offset, which the rasteriser
  // adds back; 16-bit indices alone reach only 65536 vertices.
  io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
  unsigned char* atlas = nullptr;
  int atlas_width = 0, atlas_height = 0;
  // Asking for the pixels also builds the atlas, which has to happen before NewFrame; the
  // rasteriser reads glyph coverage from the same pixels.
  io.Fonts->GetTexDataAsRGBA32(&atlas, &atlas_width, &atlas_height);

  ImGui::NewFrame();
  paint_sheet(ImGui::GetForegroundDrawList());
  ImGui::Render();
  RgbaImage image(int(io.DisplaySize.x), int(io.DisplaySize.y), kSheet.to_imgui());
  testing::rasterise(*ImGui::GetDrawData(), {atlas, atlas_width, atlas_height}, image);
  // The draw data and the atlas belong to the context, so it may go only after rasterising; the
  // image keeps its own pixels.
  ImGui::DestroyContext(context);

  const std::filesystem::path sheet = beside_test_binary("icon_contact_sheet.png");
  // Written before the ink checks, so the sheet can be looked at even when an icon turns out
  // blank.
  ASSERT_TRUE(testing::write_png(image, sheet.string()));
  std::cout << "icon contact sheet: " << sheet.string() << "\n";

  for (int id = 0; id < kIconCount; ++id) {
    for (int theme = 0; theme < 2; ++theme) {
      for (int variant = 0; variant < 6; ++variant) {
        EXPECT_TRUE(has_ink(image, icon_square(band_origin(id, theme), variant), kThemes[theme].background))
            << "icon " << id << " theme " << theme << " variant " << variant;
      }
    }
  }
}

}  // namespace
}  // namespace korvane::orvex::icons
