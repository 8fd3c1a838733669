/*
 * Draws one icon by offering its id to ten block functions in turn: the first that knows the id
 * fills the sketch and ends the search, and an id that none knows gives false.
 */
#include "icons/shapes.hpp"

namespace korvane::orvex::icons {

bool sketch_icon(IconId id, Sketch& sketch) {
  using Block = bool (*)(IconId, Sketch&);
  static constexpr Block blocks[] = {sketch_0_29,    sketch_30_49,   sketch_50_73,  sketch_74_99,
                                     sketch_100_130, sketch_131_152, sketch_153_176, sketch_177_194,
                                     sketch_195_212, sketch_213_229};
  for (Block block : blocks) {
    if (block(id, sketch)) return true;
  }
  return false;
}

}  // namespace korvane::orvex::icons
