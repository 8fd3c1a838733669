// Quick presses of one key reach the toolkit one frame each, in their order.
#include "input/input_collector.hpp"

#include <QKeyEvent>
#include <QMouseEvent>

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
    } else if (const auto* button = std::get_if<orvex::PointerButtonEvent>(&event)) {
      text += button->pressed ? "click-v " : "click-^ ";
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

// Text typed just before Ctrl+A and text typed just after it reach three frames: the text
// editor knows one modifier state a frame.
TEST(InputCollector, APressWithOtherModifiersWaitsForTheNextFrame) {
  InputCollector collector;
  const auto send = [&](QEvent::Type type, int key, Qt::KeyboardModifiers modifiers, const QString& text = {}) {
    QKeyEvent event(type, key, modifiers, text);
    EXPECT_TRUE(collector.take(&event, 1.0f));
  };
  send(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, "x");
  send(QEvent::KeyRelease, Qt::Key_X, Qt::NoModifier, "x");
  send(QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier);
  send(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier, "\x01");
  send(QEvent::KeyRelease, Qt::Key_A, Qt::ControlModifier, "\x01");
  send(QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier);
  send(QEvent::KeyPress, Qt::Key_Y, Qt::NoModifier, "y");

  const std::string a = std::to_string(int(orvex::Key::A));
  const std::string x = std::to_string(int(orvex::Key::X));
  const std::string y = std::to_string(int(orvex::Key::Y));
  EXPECT_EQ(describe(collector.take_events()), x + "v 'x' " + x + "^ ");
  EXPECT_EQ(describe(collector.take_events()), a + "v " + a + "^ ");
  EXPECT_EQ(describe(collector.take_events()), y + "v 'y' ");
  EXPECT_FALSE(collector.has_events());
}

// Typing into one field, a click into another and typing on, all before the next frame (a
// loaded machine): the click gets a frame of its own, between the keys typed before it and
// those typed after it, so each field edits with its own keys.
TEST(InputCollector, AClickBetweenTypedKeysGetsAFrameOfItsOwn) {
  InputCollector collector;
  const auto send = [&](QEvent::Type type, int key, const QString& text) {
    QKeyEvent event(type, key, Qt::NoModifier, text);
    EXPECT_TRUE(collector.take(&event, 1.0f));
  };
  const auto click = [&](QEvent::Type type, Qt::MouseButtons held) {
    QMouseEvent event(type, QPointF(40, 20), QPointF(40, 20), Qt::LeftButton, held, Qt::NoModifier);
    EXPECT_TRUE(collector.take(&event, 1.0f));
  };
  send(QEvent::KeyPress, Qt::Key_V, "v");
  send(QEvent::KeyRelease, Qt::Key_V, "v");
  send(QEvent::KeyPress, Qt::Key_K, "k");
  click(QEvent::MouseButtonPress, Qt::LeftButton);
  click(QEvent::MouseButtonRelease, Qt::NoButton);
  send(QEvent::KeyRelease, Qt::Key_K, "k");  // a release types nothing
  send(QEvent::KeyPress, Qt::Key_R, "r");
  send(QEvent::KeyRelease, Qt::Key_R, "r");
  send(QEvent::KeyPress, Qt::Key_T, "t");

  const std::string v = std::to_string(int(orvex::Key::V));
  const std::string k = std::to_string(int(orvex::Key::K));
  const std::string r = std::to_string(int(orvex::Key::R));
  const std::string t = std::to_string(int(orvex::Key::T));
  EXPECT_EQ(describe(collector.take_events()), v + "v 'v' " + v + "^ " + k + "v 'k' ");
  EXPECT_EQ(describe(collector.take_events()), "click-v click-^ " + k + "^ ");
  EXPECT_EQ(describe(collector.take_events()), r + "v 'r' " + r + "^ " + t + "v 't' ");
  EXPECT_FALSE(collector.has_events());
}

}  // namespace
}  // namespace korvane::platform
