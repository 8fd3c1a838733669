// Renders every icon at 16, 24 and 48 pt, in a dark and a light theme, opaque and at half
// alpha, through ImGui's own tessellation into a PNG beside the test binary, for people to
// look at; and checks that every icon leaves ink in its cell.
#include <gtest/gtest.h>
#include <imgui.h>

#include <filesystem>
#include <iostream>
#include <string>

#include "contact_sheet_layout.hpp"
#include "draw_data_raster.hpp"
#include "toolkit/draw_list_target.hpp"

namespace korvane::orvex::icons {
namespace {

using testing::RgbaImage;

std::filesystem::path beside_test_binary(const char* name) {
  return std::filesystem::read_symlink("/proc/self/exe").parent_path() / name;
}

TEST(IconContactSheet, EveryIconInkedAtEverySizeThemeAndAlpha) {
  const contact_sheet::Page page;  // every id on one sheet
  ImGuiContext* context = ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;
  io.LogFilename = nullptr;
  io.DisplaySize = {page.size().x, page.size().y};
  io.DeltaTime = 1.0f / 60.0f;
  io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
  unsigned char* atlas = nullptr;
  int atlas_width = 0, atlas_height = 0;
  io.Fonts->GetTexDataAsRGBA32(&atlas, &atlas_width, &atlas_height);

  ImGui::NewFrame();
  ImDrawList* draw_list = ImGui::GetForegroundDrawList();
  DrawListTarget target(draw_list, nullptr);
  contact_sheet::paint_page(page, Painter(&target, nullptr, Rect::everything()),
                            [draw_list](Vec2 at, const std::string& text) {
                              draw_list->AddText({at.x, at.y}, contact_sheet::kLabel.to_imgui(), text.c_str());
                            });
  ImGui::Render();
  RgbaImage image(int(io.DisplaySize.x), int(io.DisplaySize.y), contact_sheet::kSheet.to_imgui());
  testing::rasterise(*ImGui::GetDrawData(), {atlas, atlas_width, atlas_height}, image);
  ImGui::DestroyContext(context);

  const std::filesystem::path sheet = beside_test_binary("icon_contact_sheet.png");
  ASSERT_TRUE(testing::write_png(image, sheet.string()));
  std::cout << "icon contact sheet: " << sheet.string() << "\n";

  const auto pixel = [&image](int x, int y) {
    const std::uint8_t* p = image.at(x, y);
    return contact_sheet::Rgb{p[0], p[1], p[2]};
  };
  EXPECT_EQ(contact_sheet::blank_squares(page, pixel), std::vector<std::string>{}) << "id/theme/variant without ink";
}

}  // namespace
}  // namespace korvane::orvex::icons
