// Navigation and arrows: ids 0 to 29.
#include "icons/shapes.hpp"

namespace korvane::orvex::icons {

namespace {

// The shaft ends on the head's middle point, (3.8, 10), so the two strokes meet at the tip; moving
// one means moving the other.
void arrow_left(Sketch& s) {
  s.polyline({{8.6, 5.2}, {3.8, 10}, {8.6, 14.8}});
  s.line({16.5, 10}, {3.8, 10});
}

// This is arrow_left with x and y swapped, so (8.6, 5.2) becomes (5.2, 8.6). The tip has the
// smallest y because y grows downward in these shapes.
void arrow_up(Sketch& s) {
  s.polyline({{5.2, 8.6}, {10, 3.8}, {14.8, 8.6}});
  s.line({10, 16.5}, {10, 3.8});
}

void three_dots(Sketch& s, bool in_a_row) {
  // t runs along the chosen axis while the other coordinate stays at 10: in a row the dots land on
  // (5, 10), (10, 10) and (15, 10).
  for (float t : {5.0f, 10.0f, 15.0f}) s.dot(in_a_row ? Pt{t, 10} : Pt{10, t}, 1.25f);
}

}  // namespace

// An id outside the block leaves through default before any drawing call, so the same sketch can
// go on to the next block. A case that draws must break to reach the shared return of true.
bool sketch_0_29(IconId id, Sketch& s) {
  switch (id) {
    case 0:  // home
      s.polyline({{3, 9.2}, {10, 3}, {17, 9.2}});
      s.polyline({{5, 8}, {5, 16.8}, {8.6, 16.8}, {8.6, 12}, {11.4, 12}, {11.4, 16.8}, {15, 16.8}, {15, 8}});
      break;
    case 1:  // search
      s.ring({8.6, 8.6}, 5.1f);
      s.line({12.3, 12.3}, {17, 17});
      break;
    // Ids 2 and 3 reflect each other about x = 10, with 12.2 against 7.8 and 7.2 against 12.8; ids
    // 4 and 5 do the same about y = 10.
    case 2: s.polyline({{12.2, 5}, {7.2, 10}, {12.2, 15}}); break;
    case 3: s.polyline({{7.8, 5}, {12.8, 10}, {7.8, 15}}); break;
    case 4: s.polyline({{5, 12.2}, {10, 7.2}, {15, 12.2}}); break;
    case 5: s.polyline({{5, 7.8}, {10, 12.8}, {15, 7.8}}); break;
    case 6:
    case 7:
      s.polyline({{9.4, 5}, {4.4, 10}, {9.4, 15}});
      s.polyline({{15.4, 5}, {10.4, 10}, {15.4, 15}});
      // The flip takes no shape of its own, so it has to follow both chevrons.
      if (id == 7) s.mirror_x();
      break;
    case 8:  // chevrons up and down
      s.polyline({{6, 7.4}, {10, 3.4}, {14, 7.4}});
      s.polyline({{6, 12.6}, {10, 16.6}, {14, 12.6}});
      break;
    case 9: arrow_left(s); break;
    case 10:
      arrow_left(s);
      s.mirror_x();
      break;
    case 11: arrow_up(s); break;
    case 12:
      arrow_up(s);
      s.mirror_y();
      break;
    case 13:  // arrow up-right
      s.polyline({{7, 5}, {15, 5}, {15, 13}});
      s.line({5, 15}, {15, 5});
      break;
    // Id 13 turned half round about (10, 10): its corner (15, 5) becomes (5, 15).
    case 14:  // arrow down-left
      s.polyline({{5, 7}, {5, 15}, {13, 15}});
      s.line({15, 5}, {5, 15});
      break;
    case 15:  // down, then right
    case 16:  // up, then left: the same arrow turned half round
      s.polyline({{5, 3.4}, {5, 12}, {16.2, 12}}, 1.6f);
      s.polyline({{12.6, 8.4}, {16.2, 12}, {12.6, 15.6}});
      // The comma keeps both flips under the one condition. Together they make a half turn; either
      // one alone would give a mirror image instead.
      if (id == 16) s.mirror_x(), s.mirror_y();
      break;
    case 17:  // open externally
      s.polyline({{9.2, 4.6}, {3.6, 4.6}, {3.6, 16.4}, {15.4, 16.4}, {15.4, 10.8}}, 1.6f);
      s.polyline({{11.8, 3.4}, {16.6, 3.4}, {16.6, 8.2}});
      s.line({9.6, 10.4}, {16.4, 3.6});
      break;
    case 18: three_dots(s, true); break;
    case 19: three_dots(s, false); break;
    case 20:  // move
      s.polyline({{5.2, 7.8}, {3, 10}, {5.2, 12.2}});
      s.polyline({{14.8, 7.8}, {17, 10}, {14.8, 12.2}});
      s.polyline({{7.8, 5.2}, {10, 3}, {12.2, 5.2}});
      s.polyline({{7.8, 14.8}, {10, 17}, {12.2, 14.8}});
      s.line({3, 10}, {17, 10});
      s.line({10, 3}, {10, 17});
      break;
    case 21:  // grip, two columns of three
      for (float y : {5.0f, 10.0f, 15.0f}) {
        s.dot({7.5, y}, 1.05f);
        s.dot({12.5, y}, 1.05f);
      }
      break;
    case 22:  // grip, three columns of two
      for (float x : {5.0f, 10.0f, 15.0f}) {
        s.dot({x, 7.5}, 1.05f);
        s.dot({x, 12.5}, 1.05f);
      }
      break;
    case 23:  // expand
      s.polyline({{12, 3.4}, {16.6, 3.4}, {16.6, 8}});
      s.line({16.6, 3.4}, {11.4, 8.6});
      s.polyline({{3.4, 12}, {3.4, 16.6}, {8, 16.6}});
      s.line({3.4, 16.6}, {8.6, 11.4});
      break;
    // The corner of each head sits at the inner end of its shaft, (11.6, 8.4) and (8.4, 11.6),
    // where expand has it at the outer end, so these arrows point inward.
    case 24:  // collapse
      s.polyline({{11.6, 4.4}, {11.6, 8.4}, {15.6, 8.4}});
      s.line({11.6, 8.4}, {16.6, 3.4});
      s.polyline({{4.4, 11.6}, {8.4, 11.6}, {8.4, 15.6}});
      s.line({8.4, 11.6}, {3.4, 16.6});
      break;
    case 25:  // full-screen corners
      s.polyline({{3.2, 7.4}, {3.2, 3.2}, {7.4, 3.2}}, 1.2f);
      s.polyline({{12.6, 3.2}, {16.8, 3.2}, {16.8, 7.4}}, 1.2f);
      s.polyline({{16.8, 12.6}, {16.8, 16.8}, {12.6, 16.8}}, 1.2f);
      s.polyline({{7.4, 16.8}, {3.2, 16.8}, {3.2, 12.6}}, 1.2f);
      break;
    case 26:  // two overlapping squares
      s.rect({2.8, 2.8}, {12.8, 12.8}, 2, Placement::inside);
      s.rect({7.2, 7.2}, {17.2, 17.2}, 2, Placement::inside);
      break;
    case 27:  // sign in
      s.polyline({{12, 3.4}, {16.6, 3.4}, {16.6, 16.6}, {12, 16.6}}, 1.6f);
      s.polyline({{8.4, 6.6}, {11.8, 10}, {8.4, 13.4}});
      s.line({3.4, 10}, {11.8, 10});
      break;
    case 28:  // sign out
      s.polyline({{8, 3.4}, {3.4, 3.4}, {3.4, 16.6}, {8, 16.6}}, 1.6f);
      s.polyline({{13.2, 6.6}, {16.6, 10}, {13.2, 13.4}});
      s.line({7.6, 10}, {16.6, 10});
      break;
    case 29:  // compass
      s.ring({10, 10}, 7.2f);
      s.outline({{13.1, 6.9}, {11.3, 11.3}, {6.9, 13.1}, {8.7, 8.7}});
      break;
    default: return false;
  }
  return true;
}

}  // namespace korvane::orvex::icons
