// Layout and view icons: ids 30 to 49. Most are the layout frame with inner lines.
#include "icons/shapes.hpp"

namespace korvane::orvex::icons {

namespace {

// The frame of the layout icons; its stroke lies inside (2.4, 3.2) to (17.6, 16.8), so a
// divider drawn through the middle of the stroke band runs from 3.91 to 16.09 (or 3.11 to 16.89).
constexpr float kLeft = 2.4f, kTop = 3.2f, kRight = 17.6f, kBottom = 16.8f;
constexpr float kBand = 0.71f;

void frame(Sketch& s) { s.rect({kLeft, kTop}, {kRight, kBottom}, 2, Placement::inside); }
void divider_x(Sketch& s, float x) { s.line({x, kTop + kBand}, {x, kBottom - kBand}); }
void divider_y(Sketch& s, float y) { s.line({kLeft + kBand, y}, {kRight - kBand, y}); }

void magnifier(Sketch& s) {
  s.ring({8.6, 8.6}, 5.2f);
  s.line({12.4, 12.4}, {17, 17});
  s.line({6.2, 8.6}, {11, 8.6});
}

void pin(Sketch& s) {
  s.outline({{6.8, 3.2}, {13.2, 3.2}, {12, 4.8}, {12, 8.8}, {15, 12.2}, {5, 12.2}, {8, 8.8}, {8, 4.8}});
  s.line({10, 12.2}, {10, 17.4});
}

}  // namespace

bool sketch_30_49(IconId id, Sketch& s) {
  switch (id) {
    case 30:  // grid of four squares
      s.rect({3, 3}, {9, 9}, 1.2f, Placement::inside);
      s.rect({11, 3}, {17, 9}, 1.2f, Placement::inside);
      s.rect({3, 11}, {9, 17}, 1.2f, Placement::inside);
      s.rect({11, 11}, {17, 17}, 1.2f, Placement::inside);
      break;
    case 31:  // sidebar left
      frame(s);
      divider_x(s, 7.4f);
      s.line({4.4, 7}, {5.6, 7});
      s.line({4.4, 9.8}, {5.6, 9.8});
      break;
    case 32:  // sidebar right
      frame(s);
      divider_x(s, 12.6f);
      s.line({14.4, 7}, {15.6, 7});
      s.line({14.4, 9.8}, {15.6, 9.8});
      break;
    case 33: frame(s), divider_y(s, 7.6f); break;
    case 34: frame(s), divider_y(s, 12.4f); break;
    case 35:  // split sideways
      frame(s);
      divider_x(s, 10);
      s.polyline({{7.2, 8}, {5.2, 10}, {7.2, 12}});
      s.polyline({{12.8, 8}, {14.8, 10}, {12.8, 12}});
      break;
    case 36:  // split up and down
      frame(s);
      divider_y(s, 10);
      s.polyline({{8, 7.2}, {10, 5.2}, {12, 7.2}});
      s.polyline({{8, 12.8}, {10, 14.8}, {12, 12.8}});
      break;
    case 37: frame(s), divider_x(s, 7.5f), divider_x(s, 12.5f); break;
    case 38: frame(s), divider_y(s, 7.7f), divider_y(s, 12.3f); break;
    case 39:  // bulleted list
      for (float y : {5.2f, 10.0f, 14.8f}) {
        s.dot({4.6, y}, 0.95f);
        s.line({8, y}, {16.6, y});
      }
      break;
    case 40:  // indented tree list: a root row, then two child rows hanging from it
      s.line({7.6, 4.8}, {16.6, 4.8});
      s.polyline({{3.6, 4.8}, {3.6, 15.2}, {7.4, 15.2}}, 1.2f);
      s.line({3.6, 10}, {7.4, 10});
      s.line({10.6, 10}, {16.6, 10});
      s.line({10.6, 15.2}, {16.6, 15.2});
      break;
    case 41:  // board of three bar columns
      frame(s);
      s.line({6.3, 6.6}, {6.3, 13.4}, 1.95f);
      s.line({10, 6.6}, {10, 10.2}, 1.95f);
      s.line({13.7, 6.6}, {13.7, 12}, 1.95f);
      break;
    case 42:  // table
      frame(s);
      divider_y(s, 7.6f);
      divider_y(s, 12.2f);
      s.line({7.4, 7.6}, {7.4, kBottom - kBand});
      break;
    case 43:  // layers
      s.outline({{10, 3}, {17, 6.8}, {10, 10.6}, {3, 6.8}}, 0.6f);
      s.polyline({{3, 10.2}, {10, 14}, {17, 10.2}});
      s.polyline({{3, 13.6}, {10, 17.4}, {17, 13.6}});
      break;
    case 44:  // zoom in
      magnifier(s);
      s.line({8.6, 6.2}, {8.6, 11});
      break;
    case 45: magnifier(s); break;
    case 46:  // crosshair
      s.ring({10, 10}, 6.4f);
      s.line({10, 2.4}, {10, 6});
      s.line({10, 14}, {10, 17.6});
      s.line({2.4, 10}, {6, 10});
      s.line({14, 10}, {17.6, 10});
      break;
    case 47: pin(s); break;
    case 48:  // pin crossed out
      pin(s);
      s.line({3.4, 3.4}, {16.6, 16.6});
      break;
    case 49:  // browser window
      frame(s);
      divider_y(s, 7.4f);
      for (float x : {5.2f, 7.4f, 9.6f}) s.dot({x, 5.5}, 0.75f);
      break;
    default: return false;
  }
  return true;
}

}  // namespace korvane::orvex::icons
