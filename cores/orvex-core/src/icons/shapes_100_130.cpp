// Media, audio and cameras: ids 100 to 130.
#include "icons/shapes.hpp"

namespace korvane::orvex::icons {

namespace {

// Each rail is drawn in two pieces so that no line runs through the knob. In the top row the knob
// spans x 5.5 to 9.3, and the rail stops at 5.4 and resumes at 9.4.
void sliders(Sketch& s) {  // horizontal; the vertical icon is the same turned
  s.rect({5.5, 3.3}, {9.3, 7.1}, 0.9f, Placement::centred);
  s.rect({11.3, 8.1}, {15.1, 11.9}, 0.9f, Placement::centred);
  s.rect({4.5, 12.9}, {8.3, 16.7}, 0.9f, Placement::centred);
  s.line({3, 5.2}, {5.4, 5.2});
  s.line({9.4, 5.2}, {17, 5.2});
  s.line({3, 10}, {11.2, 10});
  s.line({15.2, 10}, {17, 10});
  s.line({3, 14.8}, {4.4, 14.8});
  s.line({8.4, 14.8}, {17, 14.8});
}

// dx shifts the whole speaker to the right but not the sound waves, which the caller draws; their
// centre has to move by the same amount.
void speaker(Sketch& s, float dx) {
  s.outline({{3.5f + dx, 8}, {6.8f + dx, 8}, {11 + dx, 4.5}, {11 + dx, 15.5}, {6.8f + dx, 12}, {3.5f + dx, 12}});
}

void skip_back(Sketch& s) {
  s.outline({{15.6, 4.4}, {15.6, 15.6}, {7, 10}}, 0.85f);
  s.line({4.6, 4.6}, {4.6, 15.4}, 1.6f);
}

// The second triangle is the first moved right by 7.6, from 9.4 to 17 and from 2.8 to 10.4.
void rewind(Sketch& s) {
  s.outline({{9.4, 5}, {9.4, 15}, {2.8, 10}}, 0.8f);
  s.outline({{17, 5}, {17, 15}, {10.4, 10}}, 0.8f);
}

// The loop of 112 and 113; `lift` moves the upper run up and the lower run down.
void loop(Sketch& s, float lift) {
  // The two runs add up to 20 whatever the lift, so the loop stays centred on y = 10. A lift of
  // 0.6 puts them at 5.32 and 14.68, which widens the space between them for a digit.
  const float top = 5.92f - lift, bottom = 14.08f + lift;
  s.polyline({{13.4, top - 2.72f}, {16.12, top}, {13.4, top + 2.72f}});
  // The free end of the leg moves with the run, so the leg keeps its length of 3.4 at any lift.
  s.polyline({{3.88, 9.32f - lift}, {3.88, top}, {16.12, top}}, 1.6f);
  s.polyline({{6.6, bottom + 2.72f}, {3.88, bottom}, {6.6, bottom - 2.72f}});
  s.polyline({{16.12, 10.68f + lift}, {16.12, bottom}, {3.88, bottom}}, 1.6f);
}

// The post starts at y 13.4, the lowest point of the cradle arc that both microphone icons draw:
// centre 8.6 plus radius 4.8. A change to that arc has to be followed here.
void microphone_stand(Sketch& s) {
  s.line({10, 13.4}, {10, 16.8});
  s.line({6.8, 16.8}, {13.2, 16.8});
}

}  // namespace

bool sketch_100_130(IconId id, Sketch& s) {
  switch (id) {
    // The coordinates are those of sliders() with x and y swapped, written out by hand, so a
    // change to one icon has to be repeated in the other.
    case 100:  // vertical sliders: the horizontal ones turned about the diagonal
      s.rect({3.3, 5.5}, {7.1, 9.3}, 0.9f, Placement::centred);
      s.rect({8.1, 11.3}, {11.9, 15.1}, 0.9f, Placement::centred);
      s.rect({12.9, 4.5}, {16.7, 8.3}, 0.9f, Placement::centred);
      s.line({5.2, 3}, {5.2, 5.4});
      s.line({5.2, 9.4}, {5.2, 17});
      s.line({10, 3}, {10, 11.2});
      s.line({10, 15.2}, {10, 17});
      s.line({14.8, 3}, {14.8, 4.4});
      s.line({14.8, 8.4}, {14.8, 17});
      break;
    case 101: sliders(s); break;
    case 102:  // waveform
      s.line({3.6, 8}, {3.6, 12});
      s.line({6.8, 5.8}, {6.8, 14.2});
      s.line({10, 3.4}, {10, 16.6});
      s.line({13.2, 5.8}, {13.2, 14.2});
      s.line({16.4, 8}, {16.4, 12});
      break;
    // The bars share a foot at y 16.4, and the second y sets the height: 16.4 - 4 gives the middle
    // one 12.4 units.
    case 103:  // level bars
      s.line({3.6, 16.4}, {3.6, 12.4}, 1.75f);
      s.line({6.8, 16.4}, {6.8, 9.6}, 1.75f);
      s.line({10, 16.4}, {10, 4}, 1.75f);
      s.line({13.2, 16.4}, {13.2, 7.6}, 1.75f);
      s.line({16.4, 16.4}, {16.4, 10.8}, 1.75f);
      break;
    case 104: s.triangle({6, 3.9}, {16.2, 10}, {6, 16.1}, 1.15f); break;
    case 105:  // pause
      s.rect({5, 4}, {8.6, 16}, 1.2f, Placement::fill);
      s.rect({11.4, 4}, {15, 16}, 1.2f, Placement::fill);
      break;
    case 106: s.rect({5, 5}, {15, 15}, 2.2f, Placement::fill); break;
    case 107:  // record
      s.ring({10, 10}, 7.2f);
      s.dot({10, 10}, 4.6f);
      break;
    case 108: skip_back(s); break;
    case 109:
      skip_back(s);
      s.mirror_x();
      break;
    case 110: rewind(s); break;
    case 111:
      rewind(s);
      s.mirror_x();
      break;
    case 112: loop(s, 0); break;
    case 113:  // repeat once
      loop(s, 0.6f);
      s.polyline({{9, 9.1}, {10.2, 8.2}, {10.2, 11.8}});
      break;
    case 114:  // shuffle
      s.polyline({{3.2, 14.08}, {6.2, 14.08}, {12.6, 5.92}, {16.6, 5.92}});
      // This path is broken where the first one crosses it, at (9.4, 10). Both pieces lie on the
      // straight line from (6.2, 5.92) to (12.6, 14.08) and stop 1.28 short of the crossing in x.
      s.polyline({{3.2, 5.92}, {6.2, 5.92}, {8.12, 8.37}});
      s.polyline({{10.68, 11.63}, {12.6, 14.08}, {16.6, 14.08}});
      s.polyline({{14.4, 3.52}, {16.8, 5.92}, {14.4, 8.32}});
      s.polyline({{14.4, 11.68}, {16.8, 14.08}, {14.4, 16.48}});
      break;
    case 115:  // music note
      s.polyline({{7.2, 15}, {7.2, 5}, {15.6, 3.4}, {15.6, 13.4}});
      // The lower beam runs parallel to the upper one, 3.4 units below it at both stems.
      s.line({7.2, 8.4}, {15.6, 6.8});
      s.dot({5.2, 15}, 2.3f);
      s.dot({13.6, 13.4}, 2.3f);
      break;
    case 116:  // volume
      speaker(s, 0);
      s.arc({11.5, 10}, 3, -0.8f, 0.8f, 8);
      s.arc({11.5, 10}, 5.3f, -0.8f, 0.8f, 10);
      break;
    case 117:  // volume low
      speaker(s, 0.7f);
      // The centre is 0.7 to the right of the one used for full volume, matching the shift given
      // to speaker().
      s.arc({12.2, 10}, 3.2f, -0.85f, 0.85f, 8);
      break;
    case 118:  // mute
      speaker(s, 0);
      s.line({13.2, 8}, {17, 12});
      s.line({17, 8}, {13.2, 12});
      break;
    case 119:  // microphone
      s.rect({7.4, 2.6}, {12.6, 11.6}, 2.6f, Placement::centred);
      // With y growing downward, angles from 0 to pi trace the lower half of a circle, which makes
      // this the cradle under the capsule; pi to 2 pi traces the upper half.
      s.arc({10, 8.6}, 4.8f, 0, kPi, 12);
      microphone_stand(s);
      break;
    case 120:  // microphone off: the capsule opens where the slash crosses it
      s.arc({10, 5.2}, 2.6f, kPi, 2 * kPi, 10);
      s.line({12.6, 5.2}, {12.6, 9});
      s.arc({10, 9}, 2.6f, 0, 0.55f, 4);
      // The slash meets the cradle circle at about 0.99 rad. Starting at 1.05 keeps only the part
      // below and to the left of the slash, so no stub shows on its other side.
      s.arc({10, 8.6}, 4.8f, 1.05f, kPi, 10);
      microphone_stand(s);
      s.line({3.4, 3.4}, {16.6, 16.6});
      break;
    case 121:  // headphones
      s.arc({10, 10.2}, 6.6f, kPi, 2 * kPi, 14);
      s.rect({3.4, 11.2}, {6.6, 16.6}, 1.4f, Placement::centred);
      s.rect({13.4, 11.2}, {16.6, 16.6}, 1.4f, Placement::centred);
      s.line({3.4, 10.2}, {3.4, 11.2});
      s.line({16.6, 10.2}, {16.6, 11.2});
      break;
    case 122:  // speaker box
      s.rect({4, 2.4}, {16, 17.6}, 2, Placement::inside);
      s.dot({10, 6}, 1.1f);
      s.ring({10, 12.2}, 3);
      s.dot({10, 12.2}, 0.9f);
      break;
    case 123:  // piano keys
      s.rect({1.6, 4.4}, {18.4, 15.6}, 1.6f, Placement::inside);
      for (float x : {6.2f, 10.0f, 13.8f}) s.rect({x - 1.1f, 5}, {x + 1.1f, 10.6}, 0.6f, Placement::fill);
      // The dividers start at y 10.6, where the black keys end, so they show only between the
      // white keys.
      for (float x : {6.2f, 10.0f, 13.8f}) s.line({x, 10.6}, {x, 14.8});
      break;
    case 124:  // metronome
      s.outline({{7.6, 2.8}, {12.4, 2.8}, {15.6, 17}, {4.4, 17}});
      s.dot({12.4, 8.8}, 1.35f);
      s.line({5.2, 13.4}, {14.8, 13.4});
      s.line({10, 13.4}, {14.6, 5.2});
      break;
    case 125:  // add to loop
      s.polyline({{16.8, 10.2}, {16.8, 4.6}, {3.2, 4.6}, {3.2, 15.4}, {8.6, 15.4}}, 1.8f);
      s.polyline({{6.6, 13.4}, {8.6, 15.4}, {6.6, 17.4}});
      s.line({14.4, 13}, {14.4, 17.4});
      s.line({12.2, 15.2}, {16.6, 15.2});
      break;
    case 126:  // tuning fork
      s.arc({10, 8.4}, 2.8f, 0, kPi, 10);
      s.line({7.2, 2.8}, {7.2, 8.4});
      s.line({12.8, 2.8}, {12.8, 8.4});
      // The stem starts at the bottom of the bend: centre 8.4 plus radius 2.8 is 11.2.
      s.line({10, 11.2}, {10, 15.2});
      s.dot({10, 16.2}, 1.2f);
      break;
    case 127:  // round connector
      s.ring({10, 10}, 7.2f);
      // Five pins at steps of 45 degrees cover the upper half: the first lies at (5.7, 10.4), the
      // third at the top, (10, 6.1), and the last at (14.3, 10.4).
      for (float a : {180.0f, 225.0f, 270.0f, 315.0f, 360.0f}) s.dot(polar({10, 10.4}, 4.3f, deg(a)), 0.95f);
      s.rect({8.8, 13.4}, {11.2, 14.8}, 0.5f, Placement::centred);
      break;
    case 128:  // jack plug
      s.outline({{6.8, 8.2}, {13.2, 8.2}, {12.2, 14}, {7.8, 14}});
      s.line({10, 14}, {10, 17.6});
      s.line({10, 2.8}, {10, 8.2}, 1.8f);
      s.line({8.4, 6}, {11.6, 6});
      break;
    case 129:  // video camera
      s.rect({2.6, 5.2}, {12.8, 14.8}, 2, Placement::inside);
      s.outline({{12.8, 8.2}, {17.4, 5.8}, {17.4, 14.2}, {12.8, 11.8}});
      break;
    case 130:  // photo camera
      s.outline({{2.6, 6.4}, {6.4, 6.4}, {7.8, 4}, {12.2, 4}, {13.6, 6.4}, {17.4, 6.4}, {17.4, 16}, {2.6, 16}});
      s.ring({10, 11}, 3);
      break;
    default: return false;
  }
  return true;
}

}  // namespace korvane::orvex::icons
