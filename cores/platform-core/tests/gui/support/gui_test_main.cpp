// The GUI tests share one QApplication, as a program has; each test opens its own window.
#include "runner/native_runner.hpp"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
  korvane::platform::prepare_qt_platform();
  QApplication application(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
