#pragma once

#include "icons/canvas.hpp"
#include "icons/icon_id.hpp"
#include "toolkit/painter.hpp"

namespace korvane::orvex::icons {

// Paints icon `id` in `colour`, fitted into the largest square centred in `rect`. Nothing is
// painted for kNoIcon or larger ids, nor when the square's side is not positive and finite.
// A translucent colour or a fading painter paints the icon as one group: the opaque icon faded
// once, so that overlapping strokes are no darker than a single one.
void paint(IconId id, const Painter& painter, const Rect& rect, Color colour);

// The range painters: each paints `id` and returns true when the id is in its block, and
// otherwise paints nothing and returns false.
bool paint_0_29(IconId id, const IconCanvas& canvas);
bool paint_30_49(IconId id, const IconCanvas& canvas);
bool paint_50_73(IconId id, const IconCanvas& canvas);
bool paint_74_99(IconId id, const IconCanvas& canvas);
bool paint_100_130(IconId id, const IconCanvas& canvas);
bool paint_131_152(IconId id, const IconCanvas& canvas);
bool paint_153_176(IconId id, const IconCanvas& canvas);
bool paint_177_194(IconId id, const IconCanvas& canvas);
bool paint_195_212(IconId id, const IconCanvas& canvas);
bool paint_213_229(IconId id, const IconCanvas& canvas);

}  // namespace korvane::orvex::icons
