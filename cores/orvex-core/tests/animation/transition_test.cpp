/*
 * Tests eased transitions and repeating cycles by running a headless context through chosen times.
 * Some tests set the clock by hand and compare exact values, others let frames follow each other
 * and watch the value and the repaint request. The state is kept in the context's memory under an
 * id, so calls with the same context and id continue one another, and a case that needs a clean
 * start takes a new context or a new id.
 */
#include "animation/transition.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "../toolkit/headless.hpp"
#include "theme/theme.hpp"

namespace korvane::orvex {
namespace {

using testing::Headless;

// Runs one step of a transition at `now` inside a frame and returns (value, moving).
struct Stepper {
  // Kept between steps, so the stored state carries over from one step to the next; a new Stepper
  // begins with none.
  Headless h;
  Id id = Id::from_name("t");
  std::pair<float, bool> step(float target, double now, float duration, std::uint8_t easing, bool scaled,
                              bool immediate = false) {
    std::pair<float, bool> result;
    h.time = now;
    h.frame([&](Ui& ui) {
      result = animation::transition_state(ui.ctx(), id, target, now, duration, easing, scaled, immediate);
    });
    return result;
  }
};

// With nothing stored for the id, the value stands at the target at once instead of fading in, and
// the stored segment starts there too.
TEST(TransitionState, FirstCallStandsAtTarget) {
  Stepper s;
  EXPECT_EQ(s.step(1.0f, 10.0, 0.1f, 1, true), std::make_pair(1.0f, false));
  EXPECT_EQ(s.h.ctx.memory().get<TransitionState>(s.id)->from, 1.0f);
}

TEST(TransitionState, EasingTable) {
  struct Case {
    std::uint8_t easing;
    double at;
    float expected;
    bool moving;
  };
  // Half way through the 0.1 s, easing 1 gives 1 - 0.5^3 = 0.875, while 0 and 2 both pass through
  // 0.5. At the full duration the value is the target and no longer counts as moving.
  const Case cases[] = {
      {1, 0.05, 0.875f, true}, {2, 0.05, 0.5f, true}, {0, 0.05, 0.5f, true}, {1, 0.10, 1.0f, false}, {1, 0.2, 1.0f, false},
  };
  for (const Case& c : cases) {
    Stepper s;
    // Stores 0.0 as the resting value; without this step the next one would be a first call and
    // jump straight to 1.0.
    s.step(0.0f, 10.0, 0.1f, c.easing, false);
    s.step(1.0f, 10.0, 0.1f, c.easing, false);  // starts the segment at 10.0
    const auto [value, moving] = s.step(1.0f, 10.0 + c.at, 0.1f, c.easing, false);
    EXPECT_NEAR(value, c.expected, 1e-5) << int(c.easing) << " at " << c.at;
    EXPECT_EQ(moving, c.moving) << int(c.easing) << " at " << c.at;
  }
}

// The duration shrinks with the distance: from 0.5 to 1.0 is half the full range, so 0.14 s
// becomes 0.07 s. Half of that time gives 0.5 + 0.5 * 0.5 = 0.75.
TEST(TransitionState, DistanceScalingShortensTheMove) {
  Stepper s;
  s.step(0.5f, 1.0, 0.14f, 0, true);
  s.step(1.0f, 1.0, 0.14f, 0, true);
  EXPECT_NEAR(s.step(1.0f, 1.035, 0.14f, 0, true).first, 0.75f, 1e-4);  // half of the 0.07 s
  EXPECT_EQ(s.step(1.0f, 1.07, 0.14f, 0, true), std::make_pair(1.0f, false));
}

TEST(TransitionState, RetargetStartsFromValueOnScreen) {
  Stepper s;
  s.step(0.0f, 0.0, 1.0f, 0, false);
  s.step(1.0f, 0.0, 1.0f, 0, false);
  // A linear move from 0 to 1 over one second has reached 0.25 here. Turning back must begin at
  // that value and time, or the value would visibly jump.
  s.step(0.0f, 0.25, 1.0f, 0, false);
  const auto state = *s.h.ctx.memory().get<TransitionState>(s.id);
  EXPECT_FLOAT_EQ(state.from, 0.25f);
  EXPECT_EQ(state.start_time, 0.25);
}

TEST(TransitionState, ImmediateAndClockBackwardsJump) {
  Stepper s;
  s.step(0.0f, 5.0, 1.0f, 0, false);
  EXPECT_EQ(s.step(1.0f, 5.0, 1.0f, 0, false, true), std::make_pair(1.0f, false));
  // Starts a move back from 1.0 at time 6.0. The next step comes at 4.0, before that start, so the
  // elapsed time would be negative and the value goes straight to its target.
  s.step(0.0f, 6.0, 1.0f, 0, false);
  EXPECT_EQ(s.step(0.5f, 4.0, 1.0f, 0, false), std::make_pair(0.5f, false));
}

TEST(Transition, AnimateRequestsRepaintWhileMovingOnly) {
  Headless h;
  const Id id = Id::from_name("hover");
  float target = 0.0f;
  float value = -1.0f;
  auto ui = [&](Ui& ui) { value = transition::animate(0.1f, Easing::EaseOutCubic, ui.ctx(), id, target, false, true); };
  EXPECT_FALSE(h.frame(ui).repaint_after.has_value());
  target = 1.0f;
  int frames_with_repaint = 0;
  // At 60 frames a second 0.1 s takes about six frames, so at least five must ask for a repaint,
  // and ten are enough to finish.
  for (int i = 0; i < 10; ++i) {
    if (h.frame(ui).repaint_after) ++frames_with_repaint;
  }
  EXPECT_EQ(value, 1.0f);
  EXPECT_GE(frames_with_repaint, 5);
  // At rest nothing may ask for a repaint, or an idle window would keep redrawing.
  EXPECT_FALSE(h.frame(ui).repaint_after.has_value());
}

TEST(Transition, SanitisedInputs) {
  Headless h;
  const Id id = Id::from_name("x");
  // Each result starts at -1, which none of the checks expects, so a value that was never assigned
  // shows up.
  float nan_target = -1.0f, zero = -1.0f, negative = -1.0f, infinite = -1.0f, snapped = -1.0f;
  h.frame([&](Ui& ui) {
    nan_target = transition::animate(0.1f, Easing::Linear, ui.ctx(), id.with(1), NAN, false, false);
    // From here on, each pair first rests at 0 and then changes the target in the same frame. A
    // normal move would still return 0 at that moment, so getting the target back shows that the
    // value jumped. Separate ids keep the pairs apart.
    transition::animate(0.1f, Easing::Linear, ui.ctx(), id.with(2), 0.0f, false, false);
    zero = transition::animate(0.0f, Easing::Linear, ui.ctx(), id.with(2), 1.0f, false, false);
    transition::animate(0.1f, Easing::Linear, ui.ctx(), id.with(3), 0.0f, false, false);
    negative = transition::animate(-1.0f, Easing::Linear, ui.ctx(), id.with(3), 1.0f, false, false);
    transition::animate(0.1f, Easing::Linear, ui.ctx(), id.with(4), 0.0f, false, false);
    infinite = transition::animate(INFINITY, Easing::Linear, ui.ctx(), id.with(4), 1.0f, false, false);
    transition::animate(0.1f, Easing::Linear, ui.ctx(), id.with(5), 0.0f, false, false);
    snapped = transition::animate(0.1f, Easing::Linear, ui.ctx(), id.with(5), 0.7f, true, false);
  });
  EXPECT_EQ(nan_target, 0.0f);
  EXPECT_EQ(zero, 1.0f);
  EXPECT_EQ(negative, 1.0f);
  EXPECT_EQ(infinite, 1.0f);
  EXPECT_EQ(snapped, 0.7f);
}

TEST(Transition, CardHoverFadesOutWithinTheDurationOrDropsUnderReducedMotion) {
  for (bool reduced : {false, true}) {
    Headless h;
    Theme theme = Theme::dark_theme();
    theme.reduced_motion = reduced;
    bool hovered = true;
    float value = 0.0f;
    auto ui = [&](Ui& ui) { value = transition::animate_with_theme(theme, ui.ctx(), Id::from_name("card"), hovered, 0.1f, Easing::EaseOutCubic); };
    h.frame(ui);
    EXPECT_EQ(value, 1.0f);
    hovered = false;
    h.frame(ui);
    if (reduced) {
      EXPECT_EQ(value, 0.0f);
    } else {
      EXPECT_EQ(value, 1.0f);  // the fade starts from the value on screen
      h.frame(ui);
      EXPECT_GT(value, 0.0f);
      EXPECT_LT(value, 1.0f);
      // With the frame before the loop this makes six, and 6 / 60 s is the whole 0.1 s.
      for (int i = 0; i < 5; ++i) h.frame(ui);  // 0.1 s at 60 frames a second
      EXPECT_EQ(value, 0.0f);
    }
  }
}

TEST(Cycle, PhaseTable) {
  Headless h;
  const Id id = Id::from_name("busy");
  float phase = -1.0f;
  bool active = true, reduced = false;
  float period = 1.2f;
  auto at = [&](double now) {
    h.time = now;
    return h.frame([&](Ui& ui) { phase = cycle::phase(period, ui.ctx(), id, reduced, active); });
  };
  at(10.0);
  EXPECT_EQ(phase, 0.0f);
  at(10.6);
  EXPECT_NEAR(phase, 0.5f, 1e-5);
  // 1.5 s after the start is 1.25 periods of 1.2 s, and only the fraction 0.25 is the phase.
  const FrameOutput out = at(11.5);
  EXPECT_NEAR(phase, 0.25f, 1e-5);
  EXPECT_NEAR(*out.repaint_after, 0.016, 1e-9);
  // Going inactive drops the start time. Had 10.0 been kept, the phase at 12.0 would be about 0.67
  // instead of 0.
  active = false;
  EXPECT_FALSE(at(11.6).repaint_after.has_value());
  active = true;
  at(12.0);
  EXPECT_EQ(phase, 0.0f);
  // The first bad period has to remove the start stored at 12.0, and the ones after it must not
  // store a new one.
  for (float bad : {0.0f, -1.0f, INFINITY, NAN}) {
    period = bad;
    at(12.5);
    EXPECT_EQ(phase, 0.0f);
    EXPECT_FALSE(h.ctx.memory().get<double>(id.with("orvex-cycle")).has_value());
  }
  period = 1.2f;
  reduced = true;
  EXPECT_FALSE(at(13.0).repaint_after.has_value());
  EXPECT_EQ(phase, 0.0f);
}

// The first stored time stays until it is forgotten: the second call gets 10.0 back although it
// passes 11.5.
TEST(Cycle, StoreAndForget) {
  Headless h;
  const Id id = Id::from_name("c");
  double first = 0, second = 0, third = 0;
  h.frame([&](Ui& ui) {
    first = animation::store_cycle(ui.ctx(), id, 10.0);
    second = animation::store_cycle(ui.ctx(), id, 11.5);
    animation::forget_cycle(ui.ctx(), id);
    third = animation::store_cycle(ui.ctx(), id, 12.0);
  });
  EXPECT_EQ(first, 10.0);
  EXPECT_EQ(second, 10.0);
  EXPECT_EQ(third, 12.0);
}

}  // namespace
}  // namespace korvane::orvex
