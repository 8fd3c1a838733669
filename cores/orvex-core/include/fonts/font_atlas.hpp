#pragma once
// The UI's font atlas. Every family is baked at the sizes the UI draws with, times the screen
// scale, into one ImGui atlas:
//   proportional    "orvex-inter-regular" (Inter 400) + "orvex-cjk"
//   orvex-button    "orvex-inter-button"  (Inter 500) + "orvex-cjk"
//   orvex-emphasis  "orvex-inter-emphasis" (Inter 600) + "orvex-cjk-bold"
//   monospace       "dejavu-sans-mono" (DejaVu Sans Mono) + "orvex-cjk"
//   orvex-mono-bold "dejavu-sans-mono-bold" (DejaVu Sans Mono Bold) + "orvex-cjk"
// "orvex-cjk" is Noto Sans CJK SC, cut down to the characters the catalogs and fixed texts use;
// "orvex-cjk-bold" is its bold weight, so that headings keep their emphasis in every script.
// Characters that other texts need are added when they are first drawn (`add_characters`):
// from Inter when it holds them (accented Latin, Greek, Cyrillic), else from Noto Sans CJK. CJK
// ones go into room that the atlas keeps free for them, without building it again.
// The monospace faces are hinted by FreeType at each exact size, so their stems fill whole
// pixels; they hold dashes, arrows and "✓" themselves, and every glyph of a face takes the
// hinted advance of its '0', so columns of monospace text stay aligned.
#include <imgui.h>

#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "common/result.hpp"
#include "i18n/catalog.hpp"

namespace korvane::orvex::fonts {

namespace family {
inline constexpr std::string_view proportional = "proportional";
inline constexpr std::string_view monospace = "monospace";
inline constexpr std::string_view button = "orvex-button";
inline constexpr std::string_view emphasis = "orvex-emphasis";
// Monospace figures that stand out (sequence numbers, markers, track headers).
inline constexpr std::string_view monospace_bold = "orvex-mono-bold";
}  // namespace family

// The sizes in points at which a family is baked; other sizes draw from the nearest face.
std::span<const float> baked_sizes(std::string_view family_name);

struct FontFace {
  std::string_view family;
  std::string_view name;  // the font at the front of the family, e.g. "orvex-inter-button"
  float points = 0;
  float pixels = 0;  // points × screen scale
  ImFont* font = nullptr;
};

struct FontAtlasOptions {
  float screen_scale = 1.0f;
  // Catalogs besides the component library's (which is always covered), whose texts in every
  // language must find their CJK glyphs.
  std::vector<i18n::Catalog> catalogs;
  // Further texts the UI shows in any language.
  std::vector<std::string_view> fixed_texts;
  // The language whose catalog texts are baked up front, besides English; the characters of
  // the other languages are added when a text first needs them. None: every language's.
  std::optional<i18n::Language> language;
  // Characters baked besides those, found missing when texts were drawn.
  std::vector<ImWchar> extra_characters;
};

struct AtlasSize {
  int width = 0;
  int height = 0;
  std::size_t texture_bytes = 0;  // the texture as uploaded: one byte (coverage) a pixel
};

// The faces of one built atlas. Copies share the atlas's state: after `add_characters` every
// copy sees the new faces.
class UiFonts {
 public:
  std::span<const FontFace> faces() const;
  // The face baked for exactly this family and size, or null.
  const FontFace* find(std::string_view family_name, float points) const;
  AtlasSize atlas_size() const;
  // How many characters the CJK subset holds.
  std::size_t cjk_character_count() const;

  // Of `characters`, those that the atlas lacks and a bundled font holds (characters above
  // U+FFFF never: the atlas indexes 16-bit code points). Each is offered once: a character
  // added, or held by no font, is not offered again.
  std::vector<ImWchar> addable(std::span<const char32_t> characters) const;
  // Adds the addable ones of `characters` to `atlas`: CJK characters into room kept free for
  // them while there is some, else by building it again. Either way it keeps its texture id so
  // that draw commands made before still name its texture (whose pixels must be uploaded again).
  // Returns whether any glyph was added. Between frames only: ImGui must not hold the atlas.
  Result<bool> add_characters(ImFontAtlas& atlas, std::span<const char32_t> characters);

 private:
  friend Result<UiFonts> build_font_atlas(ImFontAtlas& atlas, const FontAtlasOptions& options);
  struct Baked;
  static Result<void> bake(ImFontAtlas& atlas, Baked& baked);
  // Adds CJK characters into the room the atlas keeps for them, without building it again;
  // false when they do not fit or need more than the CJK font (the atlas is then unchanged).
  static bool add_in_reserve(ImFontAtlas& atlas, Baked& baked, std::span<const ImWchar> added);

  std::shared_ptr<Baked> baked_;
};

// Clears `atlas`, adds every face and builds the atlas and its one-byte-a-pixel texture
// (GetTexDataAsAlpha8), which the renderer uploads as it is. Keep the result as long as the atlas. Fails only when a font cannot
// be read.
Result<UiFonts> build_font_atlas(ImFontAtlas& atlas, const FontAtlasOptions& options);

}  // namespace korvane::orvex::fonts
