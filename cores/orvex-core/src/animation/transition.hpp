#pragma once
// Value transitions (hover fades, fill levels) and looping phases, with their state in the
// context's temporary per-id memory.
#include <cstdint>
#include <utility>

#include "toolkit/context.hpp"

namespace korvane::orvex {

struct Theme;

enum class Easing : std::uint8_t { Linear = 0, EaseOutCubic = 1, EaseInOut = 2 };

struct TransitionState {
  double start_time = 0.0;
  float from = 0.0f;
  float to = 0.0f;
  float duration = 0.0f;
  std::uint8_t easing = 0;
  bool distance_scaled = false;
};

namespace animation {

// Eased progress for an unfinished progress p (0..1); any easing byte above 1 is smoothstep.
float ease(std::uint8_t easing, double progress);

// One step of a transition under `id`: decides the segment, evaluates it at `now`, stores the
// state; returns the value and whether it still moves.
std::pair<float, bool> transition_state(Context& ctx, Id id, float target, double now, float duration,
                                        std::uint8_t easing, bool distance_scaled, bool immediate);

// The stored cycle start when it is not after `now`, else `now` (stored as the new start).
double store_cycle(Context& ctx, Id id, double now);
void forget_cycle(Context& ctx, Id id);

}  // namespace animation

namespace transition {

// The value to draw this frame of an animation toward `target` (state under id + "orvex-transition").
float animate(float duration, Easing easing, Context& ctx, Id id, float target, bool snap, bool distance_scaled);
// Toward 1 while `on`, else 0, snapping under the theme's reduced motion, distance-scaled.
float animate_with_theme(const Theme& theme, Context& ctx, Id id, bool on, float duration, Easing easing);

}  // namespace transition

namespace cycle {

// A phase in [0, 1) repeating every `period` seconds while active (state under id + "orvex-cycle").
float phase(float period, Context& ctx, Id id, bool reduced_motion, bool active);

}  // namespace cycle
}  // namespace korvane::orvex
