#pragma once
// Putting the UI fonts into a toolkit context: the atlas is built into the context's ImGui
// atlas, every face is registered with the context's font book under its family, and the button
// and heading text styles of both modes are pointed at the button and emphasis families. The
// context then adds to the atlas the characters that texts need and it lacks.
#include "fonts/atlas_baking.hpp"
#include "fonts/font_atlas.hpp"
#include "toolkit/style.hpp"
#include "toolkit/ui.hpp"

namespace korvane::orvex::fonts {

// Called once while the application starts, before the theme is installed (the theme copies
// the style, bindings included) and before the renderer uploads the atlas texture. Keep the
// result as long as the context; the catalogs and fixed texts of `options` must outlive it.
Result<UiFonts> install(Context& ctx, const FontAtlasOptions& options);
// The same with an atlas baked on a worker thread: waits for it, then makes it the context's
// atlas in place of the one ImGui made (which is freed; none of its faces may be in use).
Result<UiFonts> install(Context& ctx, AtlasBaking baking);

// Points the style's button text style at "orvex-button" and its heading text style at
// "orvex-emphasis", keeping their sizes; a text style the style lacks is not added.
void bind_text_style_families(Style& style);

// `bind_text_style_families` on the context's dark and light styles (each copied first).
void install_into_context(Context& ctx);

// The font of a heading of `size` points: the family of the style's override font, else of its
// heading text style, else of its body text style, else the proportional family.
FontId heading_font_id(const Ui& ui, float size);

}  // namespace korvane::orvex::fonts
