// Repaint requests without a window: many requests from another thread before the UI thread
// runs make one repaint; delayed requests share one timer that runs to the earliest deadline.
#include "runner/repaint_scheduler.hpp"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

namespace korvane::platform {
namespace {

QCoreApplication& application() {
  static int argc = 1;
  static char name[] = "korvane_platform_core_tests";
  static char* argv[] = {name, nullptr};
  static QCoreApplication app(argc, argv);
  return app;
}

class Scheduler : public ::testing::Test {
 protected:
  void SetUp() override { application(); }

  // Runs the event loop for a while: long enough for a posted request or a short deadline to
  // have come due; frames that must not come are looked for this way.
  static void spin(int ms) { QTest::qWait(ms); }

  int repaints_ = 0;
  RepaintScheduler scheduler_{[this] { ++repaints_; }};
};

TEST_F(Scheduler, RequestsFromAnotherThreadCoalesce) {
  auto handle = scheduler_.handle();
  std::thread worker([handle] {
    for (int i = 0; i < 1000; ++i) handle->request_repaint();
  });
  worker.join();
  spin(100);
  EXPECT_EQ(repaints_, 1);
  handle->request_repaint();  // after the UI thread ran, a new request counts again
  spin(100);
  EXPECT_EQ(repaints_, 2);
}

TEST_F(Scheduler, EarliestDeadlineWinsAndFiresOnce) {
  auto handle = scheduler_.handle();
  QElapsedTimer since;
  since.start();
  handle->request_repaint_after(0.5);
  handle->request_repaint_after(0.05);
  handle->request_repaint_after(0.2);
  ASSERT_TRUE(QTest::qWaitFor([&] { return repaints_ == 1; }, 5000));
  EXPECT_GE(since.elapsed(), 50);
  spin(700);
  EXPECT_EQ(repaints_, 1);
}

TEST_F(Scheduler, OddDelays) {
  auto handle = scheduler_.handle();
  handle->request_repaint_after(std::numeric_limits<double>::infinity());
  spin(100);
  EXPECT_EQ(repaints_, 0);
  handle->request_repaint_after(std::nan(""));
  spin(100);
  EXPECT_EQ(repaints_, 1);
  handle->request_repaint_after(-3);
  spin(100);
  EXPECT_EQ(repaints_, 2);
  handle->request_repaint_after(1e300);  // far future: armed, not due
  spin(100);
  EXPECT_EQ(repaints_, 2);
}

TEST(SchedulerLifetime, RequestsAfterTheWindowAreIgnored) {
  application();
  std::shared_ptr<RepaintHandle> handle;
  {
    RepaintScheduler scheduler([] { FAIL() << "no repaint after the scheduler is gone"; });
    handle = scheduler.handle();
  }
  handle->request_repaint();
  handle->request_repaint_after(0.01);
  QTest::qWait(50);
}

}  // namespace
}  // namespace korvane::platform
