// Quick presses of one key reach the toolkit one frame each, in their order.
#include "input/input_collector.hpp"

#include <QKeyEvent>

#include <gtest/gtest.h>

#include <string>
#include <variant>

namespace korvane::platform {
namespace {

std::string describe(const std::vector<orvex::Event>& events) {
  std::string text;
  for (const orvex::Event& event : events) {
    if (const auto* key = std::get_if<orvex::KeyEvent>(&event)) {
      text += std::to_string(int(key->key)) + (key->pressed ? "v " : "^ ");
    } else if (const auto* typed = std::get_if<orvex::TextEvent>(&event)) {
      text += "'" + typed->text + "' ";
    }
  }
  return text;
}

TEST(InputCollector, ASecondPressOfAKeyWaitsForTheNextFrame) {
  InputCollector collector;
  const auto send = [&](QEvent::Type type, int key, const QString& text = {}) {
    QKeyEvent event(type, key, Qt::NoModifier, text);
    EXPECT_TRUE(collector.take(&event, 1.0f));
  };
  for (int i = 0; i < 3; ++i) {
    send(QEvent::KeyPress, Qt::Key_Down);
    send(QEvent::KeyRelease, Qt::Key_Down);
  }
  send(QEvent::KeyPress, Qt::Key_A, "a");
  send(QEvent::KeyRelease, Qt::Key_A, "a");
  send(QEvent::KeyPress, Qt::Key_B, "b");

  const std::string down = std::to_string(int(orvex::Key::ArrowDown));
  const std::string a = std::to_string(int(orvex::Key::A));
  const std::string b = std::to_string(int(orvex::Key::B));
  EXPECT_EQ(describe(collector.take_events()), down + "v " + down + "^ ");
  EXPECT_TRUE(collector.has_events());
  EXPECT_EQ(describe(collector.take_events()), down + "v " + down + "^ ");
  EXPECT_EQ(describe(collector.take_events()), down + "v " + down + "^ " + a + "v 'a' " + a + "^ " + b + "v 'b' ");
  EXPECT_FALSE(collector.has_events());
  EXPECT_TRUE(collector.take_events().empty());
}

}  // namespace
}  // namespace korvane::platform
