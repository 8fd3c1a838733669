/*
 * Moves values smoothly toward targets and turns the clock into looping phases, one step per call,
 * with the state kept in the context's memory between calls. A transition call cleans its inputs,
 * loads the stored segment, keeps, restarts or snaps it, evaluates it at the frame's time and
 * stores it again. A cycle stores only its start time. Both ask for another frame while there is
 * motion, so a caller has to call again each frame with the same id.
 */
#include "animation/transition.hpp"

#include <cmath>

#include "theme/theme.hpp"

namespace korvane::orvex {
namespace {

// 1 − 2^−25: the smallest double that rounds to 1.0f; a progress at or above it is finished.
constexpr double finished_progress = 0.9999999701976776;

// Distance scaling keeps the speed even for short moves: 0.2 s over a distance of 0.25 becomes
// 0.05 s, while distances of 1 or more take the full duration.
float effective_duration(float duration, bool distance_scaled, float from, float to) {
  if (!distance_scaled) return duration;
  const float distance = std::fabs(to - from);
  return duration * (std::isnan(distance) ? 1.0f : std::fmin(distance, 1.0f));
}

double progress_at(double start, double now, float duration) {
  const double p = (now - start) / double(duration);
  if (std::isnan(p)) return 0.0;
  return std::fmin(std::fmax(p, 0.0), 1.0);
}

float interpolate(float from, float to, float eased) { return from * (1.0f - eased) + to * eased; }

}  // namespace

namespace animation {

float ease(std::uint8_t easing, double progress) {
  float q = float(progress);
  if (!std::isfinite(q)) q = 0.0f;
  q = std::fmin(q, 1.0f);
  switch (easing) {
    case 0: return q;
    case 1: {
      const float r = 1.0f - q;
      return 1.0f - r * r * r;
    }
    default: return q * q * (3.0f - 2.0f * q);
  }
}

std::pair<float, bool> transition_state(Context& ctx, Id id, float target, double now, float duration,
                                        std::uint8_t easing, bool distance_scaled, bool immediate) {
  Memory& memory = ctx.memory();
  // An unknown id starts with from and to both at the target, so the first call returns the target
  // without moving.
  TransitionState s = memory.get_or(id, TransitionState{now, target, target, duration, easing, distance_scaled});
  double t0 = s.start_time;
  float x0 = s.from;
  // A stored start later than now means the clock went back; the value snaps instead of waiting
  // for that time.
  if (duration == 0.0f || immediate || t0 > now) {
    x0 = target;
    t0 = now;
  } else if (target == s.to && duration == s.duration && easing == s.easing && distance_scaled == s.distance_scaled) {
    // The running segment continues.
  } else {
    // The old segment is evaluated with its own stored settings, so a changed target starts from
    // the value on show. A linear 0 to 1 over 0.2 s, turned back after 0.1 s, restarts from 0.5.
    const float old_duration = effective_duration(s.duration, s.distance_scaled, s.from, s.to);
    const double old_progress = old_duration != 0.0f ? progress_at(s.start_time, now, old_duration) : 1.0;
    if (s.from != s.to && old_duration != 0.0f && old_progress < finished_progress) {
      x0 = interpolate(s.from, s.to, ease(s.easing, old_progress));
    } else {
      x0 = s.to;
    }
    t0 = now;
  }
  const float d = effective_duration(duration, distance_scaled, x0, target);
  float value = target;
  bool moving = false;
  if (!(x0 == target || d == 0.0f)) {
    const double p = progress_at(t0, now, d);
    if (p < finished_progress) {
      value = interpolate(x0, target, ease(easing, p));
      moving = true;
    }
  }
  // The unscaled duration is stored, since the next call compares it with its argument and scales
  // it anew.
  memory.insert(id, TransitionState{t0, x0, target, duration, easing, distance_scaled});
  return {value, moving};
}

double store_cycle(Context& ctx, Id id, double now) {
  Memory& memory = ctx.memory();
  const auto stored = memory.get<double>(id);
  const double start = stored && !std::isnan(*stored) && *stored <= now ? *stored : now;
  memory.insert(id, start);
  return start;
}

void forget_cycle(Context& ctx, Id id) { ctx.memory().remove<double>(id); }

}  // namespace animation

namespace transition {

float animate(float duration, Easing easing, Context& ctx, Id id, float target, bool snap, bool distance_scaled) {
  const float d = std::isfinite(duration) && duration > 0.0f ? duration : 0.0f;
  const float t = std::isfinite(target) ? target : 0.0f;
  const double clock = ctx.input().time();
  const double now = std::isfinite(clock) ? clock : 0.0;
  const auto [value, moving] = animation::transition_state(ctx, id.with("orvex-transition"), t, now, d,
                                                           std::uint8_t(easing), distance_scaled, snap);
  if (moving) ctx.request_repaint();
  return value;
}

float animate_with_theme(const Theme& theme, Context& ctx, Id id, bool on, float duration, Easing easing) {
  return animate(duration, easing, ctx, id, on ? 1.0f : 0.0f, theme.reduced_motion, true);
}

}  // namespace transition

namespace cycle {

float phase(float period, Context& ctx, Id id, bool reduced_motion, bool active) {
  const Id state = id.with("orvex-cycle");
  // std::isnormal rejects zero, subnormal, infinite and NaN periods. Forgetting the start makes a
  // later cycle begin at phase 0.
  if (!active || reduced_motion || !std::isnormal(period) || period < 0.0f) {
    animation::forget_cycle(ctx, state);
    return 0.0f;
  }
  const double now = ctx.input().time();
  if (!std::isfinite(now)) return 0.0f;
  const double start = animation::store_cycle(ctx, state, now);
  ctx.request_repaint_after(0.016);
  double remainder = std::fmod(now - start, double(period));
  if (remainder < 0.0) remainder += double(period);
  const float result = float(remainder / double(period));
  // A quotient just below 1 can round to 1.0f, which would leave the half-open range, so it wraps
  // to 0.
  return result < 1.0f ? result : 0.0f;
}

}  // namespace cycle
}  // namespace korvane::orvex
