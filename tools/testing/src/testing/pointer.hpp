#pragma once
// The X server's pointer, as window tests drive it through xdotool.

namespace korvane::testing {

// Moves the pointer to (x, y) on the desktop and waits until it is there. xdotool's own wait
// (mousemove --sync) waits for the pointer to leave where it was, so a move to where it already
// is would wait out xdotool's 15-s give-up: then nothing is moved.
void move_pointer(int x, int y);

}  // namespace korvane::testing
