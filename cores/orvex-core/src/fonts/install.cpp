#include "fonts/install.hpp"

#include <imgui.h>

#include <memory>
#include <span>
#include <string>
#include <utility>

namespace korvane::orvex::fonts {

namespace {

// The body text's face, which ImGui's own widgets (the text editor) draw with.
constexpr float kImGuiDefaultPoints = 12.5f;

ImGuiIO& imgui_io(Context& ctx) {
  ImGuiContext* previous = ImGui::GetCurrentContext();
  ImGui::SetCurrentContext(ctx.imgui());
  ImGuiIO& io = ImGui::GetIO();
  ImGui::SetCurrentContext(previous);
  return io;
}

void register_faces(Context& ctx, const UiFonts& fonts) {
  FontBook& book = ctx.fonts();
  book = FontBook();
  for (const FontFace& face : fonts.faces()) book.add_face(std::string(face.family), face.pixels, face.font);
  const FontFace* body = fonts.find(family::proportional, kImGuiDefaultPoints);
  imgui_io(ctx).FontDefault = body != nullptr ? body->font : nullptr;
}

// Builds the context's atlas again with the characters that its texts lacked.
class AtlasGlyphSupplier final : public GlyphSupplier {
 public:
  AtlasGlyphSupplier(Context& ctx, UiFonts fonts) : ctx_(ctx), fonts_(std::move(fonts)) {}

  bool can_add(std::span<const char32_t> characters) const override { return !fonts_.addable(characters).empty(); }

  bool add(std::span<const char32_t> characters) override {
    auto added = fonts_.add_characters(*imgui_io(ctx_).Fonts, characters);
    // A failed build leaves no faces (the toolkit then draws with ImGui's own font): the ones
    // registered before are gone with the old atlas.
    if (!added.ok() || *added) register_faces(ctx_, fonts_);
    return !added.ok() || *added;
  }

 private:
  Context& ctx_;
  UiFonts fonts_;
};

void use_faces(Context& ctx, const UiFonts& fonts) {
  register_faces(ctx, fonts);
  ctx.set_glyph_supplier(std::make_unique<AtlasGlyphSupplier>(ctx, fonts));
  install_into_context(ctx);
}

}  // namespace

Result<UiFonts> install(Context& ctx, const FontAtlasOptions& options) {
  ctx.check_ui_thread();
  ImGuiIO& io = imgui_io(ctx);
  auto fonts = build_font_atlas(*io.Fonts, options);
  if (!fonts.ok()) return fonts.error();
  use_faces(ctx, *fonts);
  return fonts;
}

Result<UiFonts> install(Context& ctx, AtlasBaking baking) {
  ctx.check_ui_thread();
  auto baked = baking.take();
  if (!baked.ok()) return baked.error();
  ImGuiIO& io = imgui_io(ctx);
  // The ImGui context owns its atlas (it frees it with itself), the baked one as the one it made.
  ImFontAtlas* made = std::exchange(io.Fonts, baked->atlas.release());
  IM_DELETE(made);
  use_faces(ctx, baked->fonts);
  return std::move(baked->fonts);
}

void bind_text_style_families(Style& style) {
  const std::pair<const char*, std::string_view> bindings[] = {
      {text_style::button, family::button},
      {text_style::heading, family::emphasis},
  };
  for (const auto& [name, family_name] : bindings) {
    const auto it = style.text_styles.find(name);
    if (it != style.text_styles.end()) it->second.family = std::string(family_name);
  }
}

void install_into_context(Context& ctx) {
  for (bool dark : {true, false}) {
    auto style = std::make_shared<Style>(*ctx.style_of(dark));
    bind_text_style_families(*style);
    ctx.set_style_of(dark, std::move(style));
  }
}

FontId heading_font_id(const Ui& ui, float size) {
  const Style& style = ui.style();
  std::string family_name(family::proportional);
  if (style.override_font_id) {
    family_name = style.override_font_id->family;
  } else if (auto heading = style.text_style_font(text_style::heading)) {
    family_name = heading->family;
  } else if (auto body = style.text_style_font(text_style::body)) {
    family_name = body->family;
  }
  return {size, std::move(family_name)};
}

}  // namespace korvane::orvex::fonts
