#pragma once

#include "icons/icon_id.hpp"
#include "icons/sketch.hpp"

namespace korvane::orvex::icons {

// The ten blocks of icon shapes. Each appends the primitives of `id` to `sketch` and returns
// true when the id is in its block; otherwise it adds nothing and returns false.
bool sketch_0_29(IconId id, Sketch& sketch);
bool sketch_30_49(IconId id, Sketch& sketch);
bool sketch_50_73(IconId id, Sketch& sketch);
bool sketch_74_99(IconId id, Sketch& sketch);
bool sketch_100_130(IconId id, Sketch& sketch);
bool sketch_131_152(IconId id, Sketch& sketch);
bool sketch_153_176(IconId id, Sketch& sketch);
bool sketch_177_194(IconId id, Sketch& sketch);
bool sketch_195_212(IconId id, Sketch& sketch);
bool sketch_213_229(IconId id, Sketch& sketch);

// The cloud of icons 207 to 209 with its base at dy. An open cloud leaves a gap at the
// bottom for an arrow and is stroked as a polyline; a closed one as an outline.
void stroke_cloud(float dy, bool open, Sketch& sketch);

}  // namespace korvane::orvex::icons
