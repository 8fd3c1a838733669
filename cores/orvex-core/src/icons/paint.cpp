#include "icons/paint.hpp"

#include <cmath>

#include "icons/shapes.hpp"
#include "toolkit/nan_math.hpp"

namespace korvane::orvex::icons {

namespace {

constexpr float kDesignBox = 20;

bool paint_block(bool (*sketch_block)(IconId, Sketch&), IconId id, const IconCanvas& canvas) {
  Sketch sketch;
  if (!sketch_block(id, sketch)) return false;
  paint_sketch(canvas, sketch);
  return true;
}

}  // namespace

bool paint_0_29(IconId id, const IconCanvas& canvas) { return paint_block(sketch_0_29, id, canvas); }
bool paint_30_49(IconId id, const IconCanvas& canvas) { return paint_block(sketch_30_49, id, canvas); }
bool paint_50_73(IconId id, const IconCanvas& canvas) { return paint_block(sketch_50_73, id, canvas); }
bool paint_74_99(IconId id, const IconCanvas& canvas) { return paint_block(sketch_74_99, id, canvas); }
bool paint_100_130(IconId id, const IconCanvas& canvas) { return paint_block(sketch_100_130, id, canvas); }
bool paint_131_152(IconId id, const IconCanvas& canvas) { return paint_block(sketch_131_152, id, canvas); }
bool paint_153_176(IconId id, const IconCanvas& canvas) { return paint_block(sketch_153_176, id, canvas); }
bool paint_177_194(IconId id, const IconCanvas& canvas) { return paint_block(sketch_177_194, id, canvas); }
bool paint_195_212(IconId id, const IconCanvas& canvas) { return paint_block(sketch_195_212, id, canvas); }
bool paint_213_229(IconId id, const IconCanvas& canvas) { return paint_block(sketch_213_229, id, canvas); }

void paint(IconId id, const Painter& painter, const Rect& rect, Color colour) {
  const float side = nan_min(rect.width(), rect.height());
  if (!(side > 0) || !std::isfinite(side)) return;
  const Vec2 origin = rect.center() - Vec2{side / 2, side / 2};
  // A NaN edge on one axis still gives a side from the other, but no place to paint at.
  if (!std::isfinite(origin.x) || !std::isfinite(origin.y)) return;
  const float unit = side / kDesignBox;
  const IconCanvas canvas{painter, origin, kStroke * unit, colour, unit, colour};
  using RangePainter = bool (*)(IconId, const IconCanvas&);
  static constexpr RangePainter painters[] = {paint_0_29,    paint_30_49,    paint_50_73,   paint_74_99,
                                              paint_100_130, paint_131_152,  paint_153_176, paint_177_194,
                                              paint_195_212, paint_213_229};
  for (RangePainter range : painters) {
    if (range(id, canvas)) return;
  }
}

}  // namespace korvane::orvex::icons
