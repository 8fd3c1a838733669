// Files, folders, transfer and storage: ids 50 to 73.
#include "icons/shapes.hpp"

namespace korvane::orvex::icons {

namespace {

void folder(Sketch& s) {
  s.outline({{2.8, 4.2}, {8, 4.2}, {9.8, 6.2}, {17.2, 6.2}, {17.2, 16.2}, {2.8, 16.2}}, 1.4f);
}

// The fold's ends lie 0.2 inside the cut corner from (11.8, 2.8) to (15.5, 6.5). It reaches down
// to y = 6.7, so marks on the right half of the page have to start below that.
void document(Sketch& s) {
  s.outline({{4.5, 2.8}, {11.8, 2.8}, {15.5, 6.5}, {15.5, 17.2}, {4.5, 17.2}}, 1.3f);
  s.polyline({{11.6, 3}, {11.6, 6.7}, {15.3, 6.7}}, 0.8f);
}

void plus(Sketch& s, Pt c, float half) {
  s.line({c.x, c.y - half}, {c.x, c.y + half});
  s.line({c.x - half, c.y}, {c.x + half, c.y});
}

// Open at the top so that the arrow of the download and upload icons can stand in it; their shared
// stem ends at y = 13.4, above the base at 16.8.
void tray(Sketch& s) { s.polyline({{3.2, 12.6}, {3.2, 16.8}, {16.8, 16.8}, {16.8, 12.6}}, 1.6f); }

void clipboard(Sketch& s) {
  s.rect({7.4, 2.4}, {12.6, 5.2}, 1, Placement::centred);
  // The board starts and ends at the sides of the clip, at half its height, so no edge runs behind
  // the clip.
  s.polyline({{12.6, 3.8}, {15.6, 3.8}, {15.6, 17.4}, {4.4, 17.4}, {4.4, 3.8}, {7.4, 3.8}}, 1.6f);
}

// One link half: a half circle of radius r around c opening toward `dir` (+1 right, -1 left),
// its two legs running `leg` units on.
void link_half(Sketch& s, Pt c, float r, float dir, float leg) {
  // For dir = 1 the arc goes from 90 to 270 degrees, round the left; for dir = -1 from -90 to 90,
  // round the right. Either way it bulges away from the legs. `dir` also scales the leg length, so
  // it has to be exactly 1 or -1.
  const float start = dir > 0 ? kPi / 2 : -kPi / 2;
  s.arc(c, r, start, start + kPi, 10);
  s.line({c.x, c.y - r}, {c.x + dir * leg, c.y - r});
  s.line({c.x, c.y + r}, {c.x + dir * leg, c.y + r});
}

// One continuous wire from the inner end outward. The straight parts are not listed: they appear
// between the end of one arc and the start of the next. That works because the x values agree:
// 10.4 + 1.8 = 9.4 + 2.8 = 12.2 and 9.4 - 2.8 = 10.4 - 3.8 = 6.6.
void paper_clip(Sketch& s) {
  Points p;
  auto append = [&p](const Points& arc) { p.insert(p.end(), arc.begin(), arc.end()); };
  p.push_back({8.6, 7.4});
  // With y downward, pi to 0 passes through the bottom, while 0 to -pi in the next arc passes over
  // the top.
  append(arc_points({10.4, 12.6}, 1.8f, 1.8f, kPi, 0, 8));
  append(arc_points({9.4, 5.6}, 2.8f, 2.8f, 0, -kPi, 10));
  append(arc_points({10.4, 13.4}, 3.8f, 3.8f, kPi, 0, 12));
  p.push_back({14.2, 7.4});
  s.polyline(std::move(p), 0.2f);
}

}  // namespace

// Draws the icon for ids 50 to 73 and returns true, or returns false with nothing added. Several
// icons share a base such as the folder or document, so a change to that helper shows in all of
// them.
bool sketch_50_73(IconId id, Sketch& s) {
  switch (id) {
    case 50: folder(s); break;
    case 51:  // open folder
      // The back of the folder stops at (15, 8.6), just above the front flap, whose top edge is at
      // y = 8.8.
      s.polyline({{2.8, 15.4}, {2.8, 4.2}, {7.8, 4.2}, {9.6, 6.2}, {15, 6.2}, {15, 8.6}}, 1.3f);
      s.outline({{5.2, 8.8}, {17.4, 8.8}, {15, 16.2}, {2.8, 16.2}}, 1.2f);
      break;
    case 52:
      folder(s);
      plus(s, {10, 11.2}, 2.6f);
      break;
    case 53: document(s); break;
    case 54:  // text document
      document(s);
      s.line({7.4, 9.6}, {12.6, 9.6});
      s.line({7.4, 12.1}, {12.6, 12.1});
      s.line({7.4, 14.6}, {10.4, 14.6});
      break;
    case 55:
      document(s);
      plus(s, {10, 11.9}, 2.6f);
      break;
    case 56:  // code document
      document(s);
      s.polyline({{8.7, 8.8}, {6.5, 11.8}, {8.7, 14.8}});
      s.polyline({{11.3, 8.8}, {13.5, 11.8}, {11.3, 14.8}});
      break;
    case 57:  // audio document
      document(s);
      s.polyline({{10.8, 14.2}, {10.8, 8.4}, {13.2, 9.6}});
      // The note head reaches x = 10.85 and so touches the stem at 10.8.
      s.dot({9.3, 14.2}, 1.55f);
      break;
    case 58:  // image document
      document(s);
      s.dot({8.2, 9.2}, 1.15f);
      s.polyline({{6.6, 15.2}, {9.4, 12.2}, {11, 13.8}, {12.2, 12.6}, {13.6, 14.2}});
      break;
    case 59:  // archive document
      document(s);
      // The zip teeth alternate between left and right, 1.85 apart in y.
      s.line({6.4, 4.4}, {8, 4.4});
      s.line({8.8, 6.25}, {10.2, 6.25});
      s.line({6.4, 8.1}, {8, 8.1});
      s.line({8.8, 9.95}, {10.2, 9.95});
      s.rect({7.2, 12.2}, {9.6, 14.4}, 0.5f, Placement::centred);
      break;
    case 60:  // checked document
      document(s);
      s.polyline({{7.2, 12}, {9.2, 14}, {12.8, 10.2}});
      break;
    case 61:  // download
      s.polyline({{6, 9.4}, {10, 13.4}, {14, 9.4}});
      s.line({10, 3.2}, {10, 13.4});
      tray(s);
      break;
    case 62:  // upload
      s.polyline({{6, 7.2}, {10, 3.2}, {14, 7.2}});
      s.line({10, 3.2}, {10, 13.4});
      tray(s);
      break;
    case 63:  // import
      // The page is open on the left from y = 7 to 13, and the arrow enters through that gap at y
      // = 10. The export icon leaves a similar gap on the right, around y = 11.
      s.polyline({{5.6, 7}, {5.6, 2.8}, {12.2, 2.8}, {16, 6.6}, {16, 17.2}, {5.6, 17.2}, {5.6, 13}}, 1.3f);
      s.polyline({{12, 3}, {12, 6.8}, {15.8, 6.8}}, 0.8f);
      s.polyline({{7.6, 7}, {10.6, 10}, {7.6, 13}});
      s.line({2.6, 10}, {10.6, 10});
      break;
    case 64:  // export
      s.polyline({{14.4, 8.6}, {14.4, 6.6}, {10.6, 2.8}, {4, 2.8}, {4, 17.2}, {14.4, 17.2}, {14.4, 13.4}}, 1.3f);
      s.polyline({{10.4, 3}, {10.4, 6.8}, {14.2, 6.8}}, 0.8f);
      s.polyline({{14.6, 8.4}, {17.2, 11}, {14.6, 13.6}});
      s.line({8.6, 11}, {17.2, 11});
      break;
    case 65:  // save
      s.outline({{3, 3}, {13.8, 3}, {17, 6.2}, {17, 17}, {3, 17}});
      s.rect({6.6, 3}, {12.2, 6.8}, 0.5f, Placement::centred);
      s.rect({5.8, 11}, {14.2, 17}, 0.5f, Placement::centred);
      break;
    case 66:  // archive box
      s.rect({2.6, 3.4}, {17.4, 7.6}, 1.2f, Placement::inside);
      s.polyline({{4, 7.6}, {4, 16.6}, {16, 16.6}, {16, 7.6}}, 1.2f);
      s.line({8.4, 10.6}, {11.6, 10.6});
      break;
    case 67:  // inbox
      s.outline({{5.4, 3.6}, {14.6, 3.6}, {17.2, 10.6}, {17.2, 16.4}, {2.8, 16.4}, {2.8, 10.6}}, 0.9f);
      s.polyline({{2.9, 10.6}, {6.8, 10.6}, {8, 12.6}, {12, 12.6}, {13.2, 10.6}, {17.1, 10.6}});
      break;
    case 68: clipboard(s); break;
    case 69:
      clipboard(s);
      s.polyline({{7.2, 11.2}, {9.2, 13.2}, {12.8, 9.4}});
      break;
    case 70: paper_clip(s); break;
    case 71:  // link
      // The legs end at x = 8.6 and 11.4, and the bar from 7.4 to 12.6 bridges the space between
      // them. The broken link uses shorter legs, ending at 7.6 and 12.4, with no bar.
      link_half(s, {6.2, 10}, 3.4f, 1, 2.4f);
      link_half(s, {13.8, 10}, 3.4f, -1, 2.4f);
      s.line({7.4, 10}, {12.6, 10});
      break;
    case 72:  // broken link
      link_half(s, {5.8, 10}, 3.2f, 1, 1.8f);
      link_half(s, {14.2, 10}, 3.2f, -1, 1.8f);
      s.line({3.4, 3.4}, {16.6, 16.6});
      break;
    case 73:  // bookmark
      s.outline({{4.8, 2.8}, {15.2, 2.8}, {15.2, 17.2}, {10, 13.4}, {4.8, 17.2}}, 1);
      break;
    default: return false;
  }
  return true;
}

}  // namespace korvane::orvex::icons
