// The GUI tests share one QApplication, as a program has; each test opens its own window.
#include "runner/native_runner.hpp"

#include <QApplication>

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
  // Assistive clients in the tests do not announce themselves through org.a11y.Status, so Qt
  // is told to serve the accessibility bus from the start.
  ::setenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1", 0);
  korvane::platform::prepare_qt_platform();
  QApplication application(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
