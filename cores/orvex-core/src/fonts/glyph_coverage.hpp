#pragma once
// Which characters the UI bakes into its font atlas. Inter gives Latin, Greek, Cyrillic and
// the symbols; of the 16 MB CJK font only the characters that the catalogs and the fixed
// texts actually use are baked, so the atlas stays small. Characters that other texts need
// (names, file names, camera messages, the other languages) are added when first drawn.
#include <imgui.h>

#include <optional>
#include <span>
#include <string_view>

#include "i18n/catalog.hpp"

namespace korvane::orvex::fonts {

// Zero-terminated pairs of first and last code point, as ImGui takes them; static data. The
// Inter faces bake these, and the monospace faces those of them that DejaVu Sans Mono holds.
const ImWchar* inter_glyph_ranges();

// `inter_glyph_ranges` with `extra` added.
ImVector<ImWchar> inter_glyph_ranges_with(std::span<const ImWchar> extra);

// The characters of the catalogs' texts (the base and the overlays of `language`, or of every
// language when there is none), of `texts` and `extra`, plus the language names of the language
// picker, U+2026, U+00A0, U+00B7 and U+2190–U+2193.
ImVector<ImWchar> cjk_glyph_ranges(std::span<const i18n::Catalog> catalogs, std::optional<i18n::Language> language,
                                   std::span<const std::string_view> texts, std::span<const ImWchar> extra = {});

// Whether zero-terminated `ranges` hold `c`.
bool ranges_hold(const ImWchar* ranges, ImWchar c);

}  // namespace korvane::orvex::fonts
