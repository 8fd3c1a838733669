#include "services/live_monitor/repaint_pacer.hpp"
#include "services/live_monitor/repaint_hook.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

namespace korvane::services::live_monitor {
namespace {

using namespace std::chrono_literals;
using Clock = RepaintPacer::Clock;

Clock::time_point at(std::chrono::milliseconds ms) { return Clock::time_point(ms); }

TEST(RepaintPacer, PicturesAskForOneFrameAnIntervalAfterTheLastOne) {
  struct Step {
    std::chrono::milliseconds time;
    bool frame;  // a frame takes the pictures; otherwise a picture arrives
    std::optional<std::chrono::milliseconds> asked;  // the frame a picture asks for, from now
  };
  const Step steps[] = {
      {0ms, false, 0ms},          // the first picture: drawn at once
      {5ms, false, {}},           // another camera's, before that frame: nothing more
      {12ms, true, {}},           // the frame takes both
      {20ms, false, 92ms},        // the next waits for the rest of the interval (12 + 100)
      {30ms, false, {}},          // fifteen more cameras' pictures before it: nothing more
      {75ms, false, {}},
      {111ms, false, {}},
      {112ms, true, {}},
      {250ms, false, 0ms},        // a picture after a longer quiet: drawn at once
      {251ms, true, {}},
      {251ms, false, 100ms},      // right after a frame: a whole interval
      {260ms, true, {}},          // a frame drawn for input takes it early, in place of the one due at 351
      {300ms, false, 151ms},      // so the next picture frame is an interval after that one (451)
      {305ms, true, {}},          // more input uses up the one after (551)
      {310ms, false, 241ms},
      {315ms, true, {}},          // but the next picture frame stays within three intervals (615)
      {320ms, false, 295ms},
  };
  RepaintPacer pacer(100ms);
  for (const Step& step : steps) {
    if (step.frame) {
      pacer.pictures_taken(at(step.time));
      continue;
    }
    const auto asked = pacer.picture_arrived(at(step.time));
    ASSERT_EQ(asked.has_value(), step.asked.has_value()) << step.time.count() << " ms";
    if (asked) EXPECT_EQ(*asked, *step.asked) << step.time.count() << " ms";
  }
}

// Sixteen cameras out of step, each sending a picture every 100 ms for 10 s; the window draws
// a frame whenever one is asked for, and two at each of `input` (a click, and the toolkit's
// frame after input).
struct Drawn {
  std::vector<Clock::time_point> frames;
  Clock::duration longest_wait{};  // from a picture's arrival to the frame that takes it
};

Drawn draw_sixteen_cameras(const std::vector<Clock::time_point>& input) {
  constexpr int cameras = 16;
  std::multimap<Clock::time_point, int> events;  // time → camera, or -1 for input
  for (int c = 0; c < cameras; ++c) {
    for (int n = 0; n < 100; ++n) events.emplace(at(std::chrono::milliseconds(n * 100 + c * 6 + 1)), c);
  }
  for (const auto time : input) {
    events.emplace(time, -1);
    events.emplace(time + 15ms, -1);
  }
  RepaintPacer pacer(100ms);
  Drawn drawn;
  std::optional<Clock::time_point> asked_frame;
  std::vector<Clock::time_point> waiting;  // pictures not yet taken by a frame
  const auto draw = [&](Clock::time_point time) {
    drawn.frames.push_back(time);
    pacer.pictures_taken(time);
    for (const auto arrived : waiting) drawn.longest_wait = std::max(drawn.longest_wait, time - arrived);
    waiting.clear();
  };
  for (const auto& [time, camera] : events) {
    // A frame asked for is drawn when its time comes, even when input has drawn one since.
    if (asked_frame && *asked_frame <= time) {
      draw(*asked_frame);
      asked_frame.reset();
    }
    if (camera < 0) {
      draw(time);
      continue;
    }
    waiting.push_back(time);
    if (const auto delay = pacer.picture_arrived(time)) asked_frame = time + *delay;
  }
  return drawn;
}

// At most one frame per 100 ms, never one per picture, and no picture waits longer than an
// interval for its frame.
TEST(RepaintPacer, SixteenCamerasAtTenPicturesASecondDrawAtMostTenFramesASecond) {
  const Drawn drawn = draw_sixteen_cameras({});
  EXPECT_LE(drawn.frames.size(), 101u);
  EXPECT_GE(drawn.frames.size(), 99u);
  for (std::size_t i = 1; i < drawn.frames.size(); ++i) EXPECT_GE(drawn.frames[i] - drawn.frames[i - 1], 100ms);
  EXPECT_LE(drawn.longest_wait, 100ms);
}

// A click every 0.7 s is drawn at once, with the frame the toolkit draws after input, yet the
// window still draws no more than ten frames a second, and a picture waits at most three
// intervals.
TEST(RepaintPacer, FramesDrawnForInputCountAgainstThePictureRate) {
  std::vector<Clock::time_point> clicks;
  for (int n = 1; n * 700 < 10'000; ++n) clicks.push_back(at(std::chrono::milliseconds(n * 700 + 37)));
  const Drawn drawn = draw_sixteen_cameras(clicks);
  EXPECT_LE(drawn.frames.size(), 101u);
  for (const auto click : clicks) EXPECT_NE(std::find(drawn.frames.begin(), drawn.frames.end(), click), drawn.frames.end());
  EXPECT_LE(drawn.longest_wait, 300ms);
}

TEST(RepaintHook, PicturesWaitForTheirIntervalStatusChangesDrawSoon) {
  std::vector<double> asked;
  RepaintHook hook(std::function<void(double)>([&asked](double seconds) { asked.push_back(seconds); }));
  hook.picture_arrived();
  hook.picture_arrived();  // before the frame that takes the first: nothing more
  ASSERT_EQ(asked, std::vector<double>{0.0});
  hook.pictures_taken(true);
  hook.picture_arrived();
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_GE(asked[1], 0.0);
  EXPECT_LE(asked[1], 0.1);
  hook();  // a status change is not held back
  EXPECT_EQ(asked.back(), 0.0);
  // While no picture is on screen (another page), pictures ask for nothing; status changes do.
  hook.pictures_taken(false);
  hook.picture_arrived();
  EXPECT_EQ(asked.size(), 3u);
  hook();
  EXPECT_EQ(asked.size(), 4u);
  hook.disarm();
  hook.pictures_taken(true);
  hook.picture_arrived();
  EXPECT_EQ(asked.size(), 4u);
}

TEST(RepaintHook, ATargetThatCannotWaitGetsEveryPicture) {
  int calls = 0;
  RepaintHook hook(std::function<void()>([&calls] { ++calls; }));
  for (int i = 0; i < 5; ++i) hook.picture_arrived();
  hook();
  EXPECT_EQ(calls, 6);
}

}  // namespace
}  // namespace korvane::services::live_monitor
