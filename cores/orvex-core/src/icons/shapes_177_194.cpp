// Charts, money and commerce: ids 177 to 194.
#include "icons/shapes.hpp"

namespace korvane::orvex::icons {

namespace {

// Both chart icons draw over this one L, so their frames match. The corner at (3, 17) asks for a
// radius of 1.2.
void chart_axis(Sketch& s) { s.polyline({{3, 3}, {3, 17}, {17, 17}}, 1.2f); }

// The offset of 4.4 must equal the horizontal radius of the coin ellipses, so that both sides drop
// from the widest points of the rim. With top (7.4, 12.4) and height 3 they run at x = 3 and x =
// 11.8 down to y = 15.4, where the lower arc picks them up.
void coin_stack_lines(Sketch& s, Pt top, float height) {
  s.line({top.x - 4.4f, top.y}, {top.x - 4.4f, top.y + height});
  s.line({top.x + 4.4f, top.y}, {top.x + 4.4f, top.y + height});
}

void pie(Sketch& s) {
  Points disc{{9.2, 10.8}};
  // y grows downward, so falling angles turn anticlockwise on screen: the rim runs from the top
  // (9.2, 4.4) through the left and the bottom to (15.6, 10.8). The closing edge returns to the
  // centre and leaves the upper right quarter open.
  Points rim = arc_points({9.2, 10.8}, 6.4f, 6.4f, -kPi / 2, -2 * kPi, 18);
  disc.insert(disc.end(), rim.begin(), rim.end());
  s.outline(std::move(disc), 0.35f);
  // The slice has its centre 1.8 right of and 1.8 above the disc's, which pulls it out of the open
  // quarter and leaves a gap along both cuts.
  Points slice{{11, 9}};
  Points edge = arc_points({11, 9}, 6, 6, 0, -kPi / 2, 6);
  slice.insert(slice.end(), edge.begin(), edge.end());
  s.outline(std::move(slice), 0.35f);
}

void receipt(Sketch& s) {
  Points p{{4.2, 2.6}, {15.8, 2.6}};
  // Runs from right to left to carry on from the top right corner without crossing the outline.
  // Even k gives 17.4 and odd k 16.2, so seven positions make four teeth and three notches. The
  // last k must stay even for both sides to end at the same height.
  for (int k = 0; k <= 6; ++k) p.push_back({15.8f - 11.6f * k / 6, k % 2 == 0 ? 17.4f : 16.2f});
  s.outline(std::move(p));
  s.line({7, 6.4}, {13, 6.4});
  s.line({7, 9.4}, {13, 9.4});
  s.line({7, 12.4}, {11, 12.4});
}

// The tip at y = 5 must lie on the beam drawn by case 191, whose ends 4.6 and 15.4 are also the
// two x values passed in. The arc from 0 to pi bulges downward, to y = 12.8.
void scale_pan(Sketch& s, float x) {
  s.outline({{x, 5}, {x + 2.4f, 10.4}, {x - 2.4f, 10.4}});
  s.arc({x, 10.4}, 2.4f, 0, kPi, 10);
}

}  // namespace

// Appends the primitives of one icon to `s` and returns true. Any other id returns false and
// leaves `s` as it was.
bool sketch_177_194(IconId id, Sketch& s) {
  switch (id) {
    case 177:  // activity
      s.polyline({{3.2, 10}, {5.6, 10}, {8, 3.2}, {12, 16.8}, {14.4, 10}, {16.8, 10}});
      break;
    case 178:  // trend up
      s.polyline({{2.8, 14.6}, {7.6, 9.8}, {10.6, 12.8}, {16.6, 6.8}});
      s.polyline({{12.6, 6.8}, {16.6, 6.8}, {16.6, 10.8}});
      break;
    case 179:  // trend down
      s.polyline({{2.8, 5.4}, {7.6, 10.2}, {10.6, 7.2}, {16.6, 13.2}});
      s.polyline({{12.6, 13.2}, {16.6, 13.2}, {16.6, 9.2}});
      break;
    case 180:  // bar chart
      chart_axis(s);
      s.line({7, 13.8}, {7, 10}, 1.95f);
      s.line({10.8, 13.8}, {10.8, 5.6}, 1.95f);
      s.line({14.6, 13.8}, {14.6, 8.6}, 1.95f);
      break;
    case 181:  // line chart
      chart_axis(s);
      s.polyline({{6.4, 13}, {9.4, 9.2}, {12, 11.6}, {16.4, 6}});
      break;
    case 182: pie(s); break;
    case 183:  // gauge
      s.arc({10, 13.4}, 6.8f, kPi, 2 * kPi, 16);
      s.dot({10, 13.4}, 1.2f);
      // The needle points to about -54 degrees, between the ticks at -90 and -30, so it runs into
      // neither although it reaches beyond their inner ends.
      s.line({10, 13.4}, {13.2, 9});
      for (float a : {-150.0f, -90.0f, -30.0f}) s.line(polar({10, 13.4}, 4.4f, deg(a)), polar({10, 13.4}, 5.2f, deg(a)));
      break;
    case 184:  // percent
      s.ring({6, 6}, 2.2f);
      s.ring({14, 14}, 2.2f);
      s.line({15.4, 4.6}, {4.6, 15.4});
      break;
    case 185:  // dollar
      // The S is two half circles joined by straight lines: this one goes round the left from
      // (8.8, 5) to (8.8, 10.2), the next round the right from (11.2, 10.2) to (11.2, 15.4).
      // Moving a centre or radius means moving the line ends as well.
      s.arc({8.8, 7.6}, 2.6f, -kPi / 2, -3 * kPi / 2, 10);
      s.arc({11.2, 12.8}, 2.6f, -kPi / 2, kPi / 2, 10);
      s.line({8.8, 5}, {14.2, 5});
      s.line({8.8, 10.2}, {11.2, 10.2});
      s.line({11.2, 15.4}, {5.8, 15.4});
      s.line({10, 2.6}, {10, 17.4});
      break;
    case 186:  // coins
      // Two coin stacks, spaced so that each coin's rim stays apart from the next at 16 px: the
      // back stack three coins high, its lowest coin going behind the front stack of two.
      s.ellipse({12.6, 4.4}, 4.4f, 1.85f, 18);
      s.line({8.2, 4.4}, {8.2, 7.2});
      s.line({17, 4.4}, {17, 10});
      s.elliptic_arc({12.6, 7.2}, 4.4f, 1.85f, 0, kPi, 12);
      // Stopping at 65 degrees ends the rim near (14.5, 11.7), clear of the front stack, whose
      // right side is at x = 11.8. A sweep to pi would cut across its top coin.
      s.elliptic_arc({12.6, 10}, 4.4f, 1.85f, 0, deg(65), 8);
      s.ellipse({7.4, 12.4}, 4.4f, 1.85f, 18);
      coin_stack_lines(s, {7.4, 12.4}, 3);
      s.elliptic_arc({7.4, 15.4}, 4.4f, 1.85f, 0, kPi, 12);
      break;
    case 187:  // credit card
      s.rect({2.4, 4.4}, {17.6, 15.6}, 2, Placement::inside);
      // Ends 0.7 in from the outer edges at 2.4 and 17.6, so the stripe meets the frame's stroke
      // without sticking out.
      s.line({3.1, 8.4}, {16.9, 8.4});
      s.line({5.4, 12.4}, {7.6, 12.4});
      s.line({9.6, 12.4}, {11.2, 12.4});
      break;
    case 188: receipt(s); break;
    case 189:  // wallet
      s.rect({2.6, 5.4}, {17.4, 16.6}, 2, Placement::inside);
      s.polyline({{4.4, 5.4}, {13.2, 2.8}, {14.4, 5.4}}, 0.6f);
      s.rect({12.2, 9.2}, {17.4, 12.8}, 1, Placement::centred);
      s.dot({14.4, 11}, 0.9f);
      break;
    case 190:  // calculator
      s.rect({4, 2.4}, {16, 17.6}, 2, Placement::inside);
      s.rect({6.8, 5.2}, {13.2, 8}, 0.6f, Placement::centred);
      for (float y : {11.2f, 14.4f}) {
        for (float x : {7.4f, 10.0f, 12.6f}) s.dot({x, y}, 0.95f);
      }
      break;
    case 191:  // scales
      s.line({10, 3.8}, {10, 16.4});
      s.line({4.6, 5}, {15.4, 5});
      s.line({6.6, 16.6}, {13.4, 16.6});
      scale_pan(s, 4.6f);
      scale_pan(s, 15.4f);
      break;
    case 192:  // briefcase
      s.rect({2.4, 6}, {17.6, 16.8}, 2, Placement::inside);
      s.polyline({{7.2, 6}, {7.2, 3.4}, {12.8, 3.4}, {12.8, 6}}, 0.8f);
      s.line({3.1, 10.8}, {16.9, 10.8});
      s.dot({10, 10.8}, 1.3f);
      break;
    case 193:  // package
      s.outline({{10, 2.4}, {16.6, 6}, {16.6, 14}, {10, 17.6}, {3.4, 14}, {3.4, 6}});
      s.polyline({{3.6, 6.1}, {10, 9.8}, {16.4, 6.1}});
      s.line({10, 9.8}, {10, 17.4});
      // Joins the middle of the top left edge, (6.7, 4.2), to the middle of the edge opposite it
      // on the lid, (13.3, 7.9).
      s.line({6.7, 4.2}, {13.3, 7.9});
      break;
    case 194:  // shopping bag
      s.outline({{4.6, 6.4}, {15.4, 6.4}, {16.6, 17}, {3.4, 17}});
      s.arc({10, 6.4}, 2.8f, kPi, 2 * kPi, 10);
      break;
    default: return false;
  }
  return true;
}

}  // namespace korvane::orvex::icons
