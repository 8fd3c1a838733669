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
      {260ms, true, {}},          // a frame drawn for input meanwhile takes it early
      {300ms, false, 60ms},       // so the next counts from that frame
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
// a frame whenever one is asked for. It draws at most one frame per 100 ms, never one per
// picture, and no picture waits longer than an interval for its frame.
TEST(RepaintPacer, SixteenCamerasAtTenPicturesASecondDrawAtMostTenFramesASecond) {
  constexpr int cameras = 16;
  constexpr auto seconds = 10;
  std::multimap<Clock::time_point, int> pictures;  // arrival → camera
  for (int c = 0; c < cameras; ++c) {
    for (int n = 0; n < seconds * 10; ++n) pictures.emplace(at(std::chrono::milliseconds(n * 100 + c * 6 + 1)), c);
  }
  RepaintPacer pacer(100ms);
  std::vector<Clock::time_point> frames;
  std::optional<Clock::time_point> asked_frame;
  std::vector<Clock::time_point> waiting;  // pictures not yet taken by a frame
  Clock::duration longest_wait{};
  for (const auto& [time, camera] : pictures) {
    if (asked_frame && *asked_frame <= time) {
      frames.push_back(*asked_frame);
      pacer.pictures_taken(*asked_frame);
      for (const auto arrived : waiting) longest_wait = std::max(longest_wait, *asked_frame - arrived);
      waiting.clear();
      asked_frame.reset();
    }
    waiting.push_back(time);
    if (const auto delay = pacer.picture_arrived(time)) asked_frame = time + *delay;
  }
  EXPECT_LE(frames.size(), std::size_t(seconds * 10 + 1));
  EXPECT_GE(frames.size(), std::size_t(seconds * 10 - 1));
  for (std::size_t i = 1; i < frames.size(); ++i) EXPECT_GE(frames[i] - frames[i - 1], 100ms);
  EXPECT_LE(longest_wait, 100ms);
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
