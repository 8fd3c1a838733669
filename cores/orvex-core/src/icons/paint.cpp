/*
 * Paints an icon, chosen by id, into a rectangle. paint centres the largest square that fits,
 * derives the scale from the design box, and leaves it to paint_on to find the block that knows
 * the id. An opaque icon goes straight to the painter; a translucent one is first recorded at full
 * alpha and then drawn as a group at the colour's alpha.
 */
#include "icons/paint.hpp"

#include <cmath>

#include "icons/shapes.hpp"
#include "toolkit/nan_math.hpp"
#include "toolkit/recording_painter.hpp"

namespace korvane::orvex::icons {

namespace {

constexpr float kDesignBox = 20;

bool paint_block(bool (*sketch_block)(IconId, Sketch&), IconId id, const IconCanvas& canvas) {
  Sketch sketch;
  // False tells paint_on to try the next block; nothing has been painted by then.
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

namespace {

void paint_on(IconId id, const Painter& painter, Vec2 origin, float unit, Color colour) {
  // Stroke and fill get the same colour, which the round caps of open strokes rely on. The stroke
  // width is scaled here already, so the canvas helpers use it without multiplying by the unit
  // again.
  const IconCanvas canvas{painter, origin, kStroke * unit, colour, unit, colour};
  using RangePainter = bool (*)(IconId, const IconCanvas&);
  static constexpr RangePainter painters[] = {paint_0_29,    paint_30_49,    paint_50_73,   paint_74_99,
                                              paint_100_130, paint_131_152,  paint_153_176, paint_177_194,
                                              paint_195_212, paint_213_229};
  // The first block that accepts the id ends the search; an id that none accepts paints nothing.
  for (RangePainter range : painters) {
    if (range(id, canvas)) return;
  }
}

// The colour at full alpha: the same straight red, green and blue.
Color opaque_of(Color colour) {
  // Red sits in the lowest byte, and each cast keeps only the low eight bits: 0x80332211 gives red
  // 0x11, green 0x22 and blue 0x33, and the alpha 0x80 is dropped.
  const std::uint32_t straight = colour.to_imgui();
  return Color::from_rgb(std::uint8_t(straight), std::uint8_t(straight >> 8), std::uint8_t(straight >> 16));
}

}  // namespace

void paint(IconId id, const Painter& painter, const Rect& rect, Color colour) {
  const float side = nan_min(rect.width(), rect.height());
  // The negated test also rejects NaN, along with empty and inverted rectangles.
  if (!(side > 0) || !std::isfinite(side)) return;
  // A 30 by 20 rectangle at (0, 0) gives side 20, origin (5, 0) and unit 1.
  const Vec2 origin = rect.center() - Vec2{side / 2, side / 2};
  // A NaN edge on one axis still gives a side from the other, but no place to paint at.
  if (!std::isfinite(origin.x) || !std::isfinite(origin.y)) return;
  const float unit = side / kDesignBox;
  // Both must be opaque: a faded painter would show the overlaps of an opaque colour just the
  // same.
  if (colour.is_opaque() && painter.opacity() >= 1.0f) {
    paint_on(id, painter, origin, unit, colour);
    return;
  }
  // A translucent icon looks like the opaque icon laid over the background once at that alpha:
  // its strokes meet and cross without darkening where they overlap.
  if (!painter.is_visible() || colour.a() == 0) return;
  RecordingPainter opaque;
  paint_on(id, opaque.painter(), origin, unit, opaque_of(colour));
  std::vector<Shape> shapes;
  for (RecordedShape& recorded : opaque.shapes()) shapes.push_back(std::move(recorded.shape));
  // The alpha is applied once to the whole group: 128 becomes about 0.5.
  if (!shapes.empty()) painter.group(std::move(shapes), float(colour.a()) / 255.0f);
}

}  // namespace korvane::orvex::icons
