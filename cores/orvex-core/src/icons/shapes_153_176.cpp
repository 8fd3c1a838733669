// Code, hardware and networks: ids 153 to 176.
#include "icons/shapes.hpp"

#include <algorithm>
#include <cmath>

namespace korvane::orvex::icons {

namespace {

constexpr Pt kWirelessCentre{10, 15.2};
// The two angles lie evenly about -pi/2, which points straight up because y grows downward, so the
// arcs open upward by about 47 degrees to either side.
constexpr float kWirelessStart = -2.3876f, kWirelessEnd = -0.754f;
struct WirelessArc {
  float radius;
  int segments;
};
// Both wireless icons read this table, so a change of radius or segment count reaches the plain
// and the struck-through sign alike.
constexpr WirelessArc kWirelessArcs[] = {{3.8f, 10}, {7, 12}, {10.2f, 14}};

void wireless(Sketch& s) {
  s.dot(kWirelessCentre, 1.15f);
  for (const WirelessArc& arc : kWirelessArcs) s.arc(kWirelessCentre, arc.radius, kWirelessStart, kWirelessEnd, arc.segments);
}

// The wireless sign struck through from top left to bottom right. Where the slash crosses an arc
// the arc stops short of it, so that at 16 px the slash reads as a slash and not as a knot of
// strokes: every piece of arc keeps `clearance` design units between its centre line and the
// slash's (the two half strokes, a cap and a gap of a pixel).
void wireless_off(Sketch& s) {
  constexpr Pt slash_from{3.4, 3.4}, slash_to{16.6, 16.6};
  constexpr float clearance = 2.3f, shortest_piece = 2.0f;
  // The arc is tested at 401 evenly spaced angles. On the largest radius, 10.2, neighbouring
  // samples are about 0.04 units apart, which bounds the error in where a piece ends.
  constexpr int steps = 400;
  // The direction must have length 1, or the cross product below would not be a distance in design
  // units.
  const Pt along = (slash_to - slash_from) * (1.0f / (slash_to - slash_from).length());
  // Distance from the endless line through the slash, not from its two ends. The centre dot at
  // (10, 15.2), for example, is about 3.7 units away.
  const auto distance = [&](Pt p) { return std::abs((p.x - slash_from.x) * along.y - (p.y - slash_from.y) * along.x); };
  s.dot(kWirelessCentre, 1.15f);
  for (const WirelessArc& arc : kWirelessArcs) {
    const float span = kWirelessEnd - kWirelessStart;
    // Index of the first clear sample of the piece being followed; -1 means that no piece is open.
    int piece_start = -1;
    // The extra step past the last sample never counts as clear, so it closes a piece that reaches
    // the end of the arc; without it that piece would not be drawn.
    for (int i = 0; i <= steps + 1; ++i) {
      const float angle = kWirelessStart + span * float(i) / float(steps);
      const bool clear = i <= steps && distance(polar(kWirelessCentre, arc.radius, angle)) >= clearance;
      if (clear && piece_start < 0) piece_start = i;
      // Only the first blocked sample after a clear run gets past this line, so i - 1 below is the
      // last clear sample.
      if (clear || piece_start < 0) continue;
      const float from = kWirelessStart + span * float(piece_start) / float(steps);
      const float to = kWirelessStart + span * float(i - 1) / float(steps);
      // The reset comes before the length test; otherwise a piece that is too short would stay
      // open and be closed again at the next blocked sample.
      piece_start = -1;
      // Angle times radius is the length of the piece. The inner arc has one clear piece of about
      // 0.40 rad, or 1.5 units at radius 3.8, so nothing of it is drawn; the outer two keep only
      // their parts to the right of the slash, about 4 and 10 units long.
      if ((to - from) * arc.radius < shortest_piece) continue;
      // Segments are shared out by angle so that a piece is as smooth as the whole arc: the outer
      // piece covers about 0.6 of the span and gets 8 of 14.
      const int segments = std::max(2, int(std::lround(float(arc.segments) * (to - from) / span)));
      s.arc(kWirelessCentre, arc.radius, from, to, segments);
    }
  }
  s.line(slash_from, slash_to);
}

// The ⌘ sign: a square with a three-quarter loop at each corner.
void command_key(Sketch& s) {
  s.rect({7.6, 7.6}, {12.4, 12.4}, 0, Placement::centred);
  for (int corner = 0; corner < 4; ++corner) {
    // Corners 0 to 3 are upper left, upper right, lower left and lower right; sx and sy point from
    // the centre towards the corner.
    const float sx = corner % 2 == 0 ? -1 : 1, sy = corner < 2 ? -1 : 1;
    const Pt square{10 + 2.4f * sx, 10 + 2.4f * sy};
    // The offset 4.2 is half the square, 2.4, plus the loop radius, 1.8, so the circle just
    // touches the lines that extend the two sides.
    const Pt loop{10 + 4.2f * sx, 10 + 4.2f * sy};
    // The loop leaves the square's side and returns to the other side, the long way round.
    const float start = sx < 0 ? 0 : kPi;
    // The sign chooses the turn that ends beside the square. At the upper left, 0 minus 270
    // degrees ends straight below the loop's centre, at (5.8, 7.6), level with the top side.
    const float sweep = sx * sy < 0 ? 1.5f * kPi : -1.5f * kPi;
    s.arc(loop, 1.8f, start, start + sweep, 10);
    s.line(square, {square.x, loop.y});
    s.line(square, {loop.x, square.y});
  }
}

// The trunk joins only the first two nodes, from edge to edge: 4.4 + 1.8 is 6.2 and 15.6 - 1.8 is
// 13.8. The caller draws the curve to the third node and has to end it on that ring.
void tree_nodes(Sketch& s, Pt third) {
  s.ring({5.6, 4.4}, 1.8f);
  s.ring({5.6, 15.6}, 1.8f);
  s.ring(third, 1.8f);
  s.line({5.6, 6.2}, {5.6, 13.8});
}

void digit_one(Sketch& s, float x, float top, float bottom) {
  s.polyline({{x - 2.2f, top + 1.6f}, {x, top}, {x, bottom}});
  s.line({x - 2.2f, bottom}, {x + 2.2f, bottom});
}

// Three nodes on a triangle; from each a tail runs to the next and curls round it.
void webhook(Sketch& s) {
  const Pt middle{10, 10.8};
  constexpr float spread = 5, curl = 2.9f;
  for (int k = 0; k < 3; ++k) {
    // The nodes lie at -90, 30 and 150 degrees, and each hook runs to the node 120 degrees further
    // on.
    const Pt from = polar(middle, spread, deg(-90 + 120.0f * k));
    const Pt node = polar(middle, spread, deg(30 + 120.0f * k));
    const Pt back = from - node;
    // The tail meets the curl where it is tangent to it, so the hook turns smoothly.
    const float toward = std::atan2(back.y, back.x) + std::acos(curl / back.length());
    Points hook{from};
    // The curl covers half a circle; the straight tail is the stretch from the node to the first
    // of these points.
    Points round = arc_points(node, curl, curl, toward, toward + deg(180), 12);
    hook.insert(hook.end(), round.begin(), round.end());
    s.polyline(std::move(hook), 0.15f);
  }
}

}  // namespace

bool sketch_153_176(IconId id, Sketch& s) {
  switch (id) {
    case 153: command_key(s); break;
    case 154:  // terminal
      s.rect({2.5, 3.5}, {17.5, 16.5}, 2, Placement::inside);
      s.polyline({{5.5, 7.5}, {8.8, 10.2}, {5.5, 12.9}});
      s.line({10.5, 13}, {14.5, 13});
      break;
    case 155:  // code
      s.polyline({{6.6, 5.6}, {2.8, 10}, {6.6, 14.4}});
      s.polyline({{13.4, 5.6}, {17.2, 10}, {13.4, 14.4}});
      s.line({11.4, 4}, {8.6, 16});
      break;
    case 156:  // braces
      s.polyline({{8.2, 3.2}, {6, 3.6}, {6, 8.6}, {3.8, 10}, {6, 11.4}, {6, 16.4}, {8.2, 16.8}}, 0.8f);
      s.polyline({{11.8, 3.2}, {14, 3.6}, {14, 8.6}, {16.2, 10}, {14, 11.4}, {14, 16.4}, {11.8, 16.8}}, 0.8f);
      break;
    case 157:  // brackets
      s.polyline({{7.6, 3.4}, {4.4, 3.4}, {4.4, 16.6}, {7.6, 16.6}});
      s.polyline({{12.4, 3.4}, {15.6, 3.4}, {15.6, 16.6}, {12.4, 16.6}});
      break;
    case 158:  // bug
      s.arc({10, 6.4}, 2.1f, kPi, 2 * kPi, 8);
      s.rect({6.3, 6.6}, {13.7, 16.6}, 3.7f, Placement::centred);
      s.line({8.6, 4.8}, {7.2, 3.2});
      s.line({11.4, 4.8}, {12.8, 3.2});
      s.line({6.3, 10.4}, {13.7, 10.4});
      s.line({10, 10.4}, {10, 15.8});
      s.line({6.3, 9}, {3.4, 7.6});
      s.line({6.3, 12.4}, {3.2, 12.4});
      s.line({6.3, 15}, {3.6, 16.6});
      s.line({13.7, 9}, {16.6, 7.6});
      s.line({13.7, 12.4}, {16.8, 12.4});
      s.line({13.7, 15}, {16.4, 16.6});
      break;
    case 159:  // chip
      s.rect({5, 5}, {15, 15}, 1.6f, Placement::inside);
      s.rect({8.2, 8.2}, {11.8, 11.8}, 0.6f, Placement::centred);
      // Each pass adds one pin to each of the four sides, ending on the edge of the body at 5 or
      // 15.
      for (float t : {8.0f, 12.0f}) {
        s.line({t, 2.6}, {t, 5});
        s.line({t, 15}, {t, 17.4});
        s.line({2.6, t}, {5, t});
        s.line({15, t}, {17.4, t});
      }
      break;
    case 160:  // memory module
      s.rect({2.4, 5}, {17.6, 13.6}, 1.4f, Placement::inside);
      s.rect({5.4, 7.8}, {8.8, 10.8}, 0.5f, Placement::centred);
      s.rect({11.2, 7.8}, {14.6, 10.8}, 0.5f, Placement::centred);
      for (float x : {5.2f, 8.4f, 11.6f, 14.8f}) s.line({x, 13.6}, {x, 16.4});
      break;
    case 161:  // drive
      s.polyline({{3.2, 11.4}, {5.8, 4}, {14.2, 4}, {16.8, 11.4}}, 0.6f);
      s.rect({2.6, 11}, {17.4, 16.6}, 1.6f, Placement::inside);
      s.dot({11.6, 13.8}, 0.95f);
      s.dot({14.4, 13.8}, 0.95f);
      break;
    case 162:  // database
      s.ellipse({10, 5}, 6.2f, 2.2f, 18);
      // Only the front half of the two lower rims is drawn, so the cylinder looks solid; the sides
      // at x 3.8 and 16.2 meet the rims at their widest points.
      s.elliptic_arc({10, 10}, 6.2f, 2.2f, 0, kPi, 12);
      s.elliptic_arc({10, 15}, 6.2f, 2.2f, 0, kPi, 12);
      s.line({3.8, 5}, {3.8, 15});
      s.line({16.2, 5}, {16.2, 15});
      break;
    case 163:  // server
      for (float top : {3.0f, 10.8f}) {
        s.rect({2.6, top}, {17.4, top + 6.2f}, 1.6f, Placement::inside);
        s.dot({5.8, top + 3.1f}, 0.95f);
        s.line({11, top + 3.1f}, {14.2, top + 3.1f});
      }
      break;
    case 164:  // USB
      s.line({10, 5}, {10, 14.2});
      s.triangle({10, 2.4}, {12.2, 5.6}, {7.8, 5.6}, 0.3f);
      s.polyline({{10, 12.4}, {6, 10}, {6, 7.8}});
      s.dot({6, 6.8}, 1.25f);
      s.polyline({{10, 10.8}, {14, 8.8}, {14, 7.2}});
      s.rect({12.8, 4.8}, {15.2, 7.2}, 0.4f, Placement::fill);
      s.ring({10, 15.6}, 1.6f);
      break;
    case 165:  // power plug
      s.arc({10, 8.8}, 4, 0, kPi, 12);
      s.line({7.6, 2.8}, {7.6, 6.2});
      s.line({12.4, 2.8}, {12.4, 6.2});
      s.line({5, 6.2}, {15, 6.2});
      s.line({6, 6.2}, {6, 8.8});
      s.line({14, 6.2}, {14, 8.8});
      s.line({10, 12.8}, {10, 17.2});
      break;
    case 166:  // cable
      s.rect({2.9, 2.8}, {6.7, 6.6}, 1, Placement::centred);
      s.rect({13.3, 13.4}, {17.1, 17.2}, 1, Placement::centred);
      s.line({4.8, 6.6}, {4.8, 12.2});
      // This bend dips below its ends and the next one rises above them. They meet the straight
      // line at x = 10, since 7.4 + 2.6 and 12.6 - 2.6 are both 10.
      s.arc({7.4, 12.2}, 2.6f, kPi, 0, 10);
      s.line({10, 12.2}, {10, 7.8});
      s.arc({12.6, 7.8}, 2.6f, kPi, 2 * kPi, 10);
      s.line({15.2, 7.8}, {15.2, 13.4});
      break;
    case 167: wireless(s); break;
    case 168: wireless_off(s); break;
    case 169:  // broadcast
      s.dot({10, 10}, 1.5f);
      s.arc({10, 10}, 4, -0.78f, 0.78f, 8);
      s.arc({10, 10}, 6.8f, -0.78f, 0.78f, 10);
      // The left pair is the right pair turned by pi: 2.3616 and 3.9216 are pi minus and plus
      // 0.78.
      s.arc({10, 10}, 4, 2.3616f, 3.9216f, 8);
      s.arc({10, 10}, 6.8f, 2.3616f, 3.9216f, 10);
      break;
    case 170:  // hierarchy
      s.rect({7.8, 3}, {12.2, 6.8}, 1, Placement::centred);
      s.rect({3.2, 13.2}, {7.6, 17}, 1, Placement::centred);
      s.rect({12.4, 13.2}, {16.8, 17}, 1, Placement::centred);
      s.polyline({{5.4, 13.2}, {5.4, 10}, {14.6, 10}, {14.6, 13.2}});
      s.line({10, 6.8}, {10, 10});
      break;
    case 171:  // branch
      tree_nodes(s, {14.4, 6.2});
      // The curve leaves the right edge of the lower node, 5.6 + 1.8, and arrives at the bottom of
      // the third, 6.2 + 1.8, so it enters neither ring.
      s.cubic({7.4, 15.6}, {11.6, 15.6}, {14.4, 12.6}, {14.4, 8}, 14);
      break;
    case 172:  // commit
      s.ring({10, 10}, 2.8f);
      s.line({2.6, 10}, {7.2, 10});
      s.line({12.8, 10}, {17.4, 10});
      break;
    case 173:  // merge
      tree_nodes(s, {14.4, 13.8});
      s.cubic({5.6, 6.2}, {5.6, 10.6}, {8.4, 13.8}, {12.6, 13.8}, 14);
      break;
    case 174:  // binary
      s.rect({2.6, 2.4}, {7.8, 8.4}, 1.6f, Placement::centred);
      // Each one shares the top, the bottom and the middle x of a zero, so the digits line up in
      // two rows and two columns.
      digit_one(s, 14.8f, 2.4f, 8.4f);
      digit_one(s, 5.2f, 11.6f, 17.6f);
      s.rect({12.2, 11.6}, {17.4, 17.6}, 1.6f, Placement::centred);
      break;
    case 175:  // QR code
      // Three corners get a marker square; the lower right is left free for the stepped line and
      // the single dot.
      for (Pt c : {Pt{5.4, 5.4}, Pt{14.6, 5.4}, Pt{5.4, 14.6}}) {
        s.rect({c.x - 2.9f, c.y - 2.9f}, {c.x + 2.9f, c.y + 2.9f}, 0.8f, Placement::centred);
        s.dot(c, 1.0f);
      }
      s.polyline({{11.9, 11.9}, {14.8, 11.9}, {14.8, 14.8}, {17.6, 14.8}});
      s.dot({12.4, 16.9}, 1.05f);
      break;
    case 176: webhook(s); break;
    default: return false;
  }
  return true;
}

}  // namespace korvane::orvex::icons
