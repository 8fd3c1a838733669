// Frames are drawn only when something asks: a repaint from another thread draws exactly one
// more, one asked for a later time draws exactly one more when it is due, and an idle window
// draws none.
#include "support/test_scene.hpp"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <thread>

namespace korvane::platform::testing {
namespace {

// Long enough that a stray frame from the window system would have arrived; only used to
// watch for frames that must NOT come.
constexpr int quiet_period_ms = 400;

TEST(Repaint, IdleWindowDrawsNothing) {
  SceneState state;
  auto view = open_scene_window(state, 120, 60, Placement::corner);
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(settle(*view));
  const int before = state.frames_without_focus_change;
  QTest::qWait(3 * quiet_period_ms);
  EXPECT_EQ(state.frames_without_focus_change, before);
}

TEST(Repaint, RequestFromAnotherThreadDrawsExactlyOneFrame) {
  SceneState state;
  auto view = open_scene_window(state, 120, 60, Placement::corner);
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(settle(*view));
  const int before = state.frames_without_focus_change;
  std::shared_ptr<RepaintHandle> handle = view->repaint();
  std::thread worker([handle] {
    for (int i = 0; i < 100; ++i) handle->request_repaint();
  });
  worker.join();
  ASSERT_TRUE(wait_until([&] { return state.frames_without_focus_change > before; }));
  QTest::qWait(quiet_period_ms);
  EXPECT_EQ(state.frames_without_focus_change, before + 1);
}

TEST(Repaint, RequestForLaterDrawsExactlyOneFrameWhenDue) {
  SceneState state;
  auto view = open_scene_window(state, 120, 60, Placement::corner);
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(settle(*view));
  const int before = state.frames_without_focus_change;
  QElapsedTimer since;
  since.start();
  std::shared_ptr<RepaintHandle> handle = view->repaint();
  std::thread worker([handle] {
    handle->request_repaint_after(0.3);
    handle->request_repaint_after(0.5);  // the earlier deadline stands; this one adds nothing
  });
  worker.join();
  ASSERT_TRUE(wait_until([&] { return state.frames_without_focus_change > before; }));
  EXPECT_GE(since.elapsed(), 300);
  QTest::qWait(quiet_period_ms);
  EXPECT_EQ(state.frames_without_focus_change, before + 1);
}

TEST(Repaint, HandleOutlivesWindow) {
  SceneState state;
  auto view = open_scene_window(state, 120, 60, Placement::corner);
  ASSERT_NE(view, nullptr);
  std::shared_ptr<RepaintHandle> handle = view->repaint();
  view.reset();
  handle->request_repaint();
  handle->request_repaint_after(0.01);
  QTest::qWait(50);
  SUCCEED();
}

}  // namespace
}  // namespace korvane::platform::testing
