// Quick presses of one key reach the toolkit one frame each, in their order; typed text and
// keys that type nothing reach it in frames of their own.
#include "input/input_collector.hpp"

#include <QKeyEvent>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <utility>
#include <vector>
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
  EXPECT_EQ(describe(collector.take_events()), down + "v " + down + "^ ");
  // Typed text after a key that types nothing waits for a frame of its own.
  EXPECT_EQ(describe(collector.take_events()), a + "v 'a' " + a + "^ " + b + "v 'b' ");
  EXPECT_FALSE(collector.has_events());
  EXPECT_TRUE(collector.take_events().empty());
}

// The editor acts on one key that types nothing a frame: Ctrl+A then Ctrl+C, and Left then
// Right, reach it one key a frame, each press with its release.
TEST(InputCollector, KeysThatTypeNothingReachFramesOneEach) {
  InputCollector collector;
  const auto send = [&](QEvent::Type type, int key, Qt::KeyboardModifiers modifiers) {
    QKeyEvent event(type, key, modifiers);
    EXPECT_TRUE(collector.take(&event, 1.0f));
  };
  for (const int key : {Qt::Key_A, Qt::Key_C}) {
    send(QEvent::KeyPress, key, Qt::ControlModifier);
    send(QEvent::KeyRelease, key, Qt::ControlModifier);
  }
  for (const int key : {Qt::Key_Left, Qt::Key_Right}) {
    send(QEvent::KeyPress, key, Qt::NoModifier);
    send(QEvent::KeyRelease, key, Qt::NoModifier);
  }
  for (const orvex::Key key : {orvex::Key::A, orvex::Key::C, orvex::Key::ArrowLeft, orvex::Key::ArrowRight}) {
    const std::string code = std::to_string(int(key));
    EXPECT_EQ(describe(collector.take_events()), code + "v " + code + "^ ");
  }
  EXPECT_FALSE(collector.has_events());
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

// A click and a quick move away: a frame reads the pointer where its events leave it, so the
// move waits for the next frame and the release is read on what was clicked.
TEST(InputCollector, AMoveRightAfterAClickWaitsForTheNextFrame) {
  InputCollector collector;
  const auto mouse = [&](QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons held) {
    QMouseEvent event(type, at, at, button, held, Qt::NoModifier);
    EXPECT_TRUE(collector.take(&event, 1.0f));
  };
  const auto last_position = [](const std::vector<orvex::Event>& events) {
    orvex::Vec2 at{-1, -1};
    for (const orvex::Event& event : events) {
      if (const auto* moved = std::get_if<orvex::PointerMoved>(&event)) at = moved->position;
    }
    return at;
  };
  mouse(QEvent::MouseButtonPress, QPointF(40, 20), Qt::LeftButton, Qt::LeftButton);
  mouse(QEvent::MouseButtonRelease, QPointF(40, 20), Qt::LeftButton, Qt::NoButton);
  mouse(QEvent::MouseMove, QPointF(300, 200), Qt::NoButton, Qt::NoButton);

  const auto click = collector.take_events();
  EXPECT_EQ(describe(click), "click-v click-^ ");
  EXPECT_EQ(last_position(click).x, 40.0f);
  const auto move = collector.take_events();
  EXPECT_EQ(last_position(move).x, 300.0f);
  EXPECT_FALSE(collector.has_events());
}


// What a person did, one step a string: a letter or digit types that key, "Backspace", "Left",
// "Tab", "Enter" press that key, "click" presses and releases the primary button.
void perform(InputCollector& collector, const std::vector<std::string>& steps) {
  const auto send = [&](QEvent::Type type, int key, const QString& text) {
    QKeyEvent event(type, key, Qt::NoModifier, text);
    EXPECT_TRUE(collector.take(&event, 1.0f));
  };
  const auto button = [&](QEvent::Type type, Qt::MouseButtons held) {
    QMouseEvent event(type, QPointF(40, 20), QPointF(40, 20), Qt::LeftButton, held, Qt::NoModifier);
    EXPECT_TRUE(collector.take(&event, 1.0f));
  };
  const std::pair<const char*, int> named[] = {
      {"Backspace", Qt::Key_Backspace}, {"Left", Qt::Key_Left}, {"Tab", Qt::Key_Tab}, {"Enter", Qt::Key_Return}};
  for (const std::string& step : steps) {
    if (step == "click") {
      button(QEvent::MouseButtonPress, Qt::LeftButton);
      button(QEvent::MouseButtonRelease, Qt::NoButton);
      continue;
    }
    const auto found = std::find_if(std::begin(named), std::end(named), [&](const auto& n) { return step == n.first; });
    if (found != std::end(named)) {
      send(QEvent::KeyPress, found->second, {});
      send(QEvent::KeyRelease, found->second, {});
      continue;
    }
    const QChar c = QChar::fromLatin1(step[0]);
    const int key = c.isDigit() ? Qt::Key_0 + (step[0] - '0') : Qt::Key_A + (c.toLower().toLatin1() - 'a');
    send(QEvent::KeyPress, key, QString(c));
    send(QEvent::KeyRelease, key, QString(c));
  }
}

// One frame in the steps' words: typed text as it is, a key that types nothing in <>, a click;
// "?" marks text without its key's press in the same frame.
std::string frame_in_steps(const std::vector<orvex::Event>& events) {
  std::string text;
  bool after_letter_press = false;
  for (const orvex::Event& event : events) {
    if (const auto* typed = std::get_if<orvex::TextEvent>(&event)) text += (after_letter_press ? "" : "?") + typed->text;
    const auto* key = std::get_if<orvex::KeyEvent>(&event);
    const bool letter = key && key->key >= orvex::Key::Num0 && key->key <= orvex::Key::Z;
    if (key && key->pressed && !letter) text += "<" + std::to_string(int(key->key)) + ">";
    if (const auto* press = std::get_if<orvex::PointerButtonEvent>(&event); press && press->pressed) text += "click";
    after_letter_press = key && key->pressed && letter;
  }
  return text;
}

// Everything typed before a frame takes it reaches the frames in its order, all of it, and in
// frames the text editor reads as typed: text never shares a frame with a key that types
// nothing (the editor inserts a frame's text before it acts on the frame's keys, and text typed
// after a Tab belongs to the next field), nor with a click, nor with a second press of its key;
// two keys that type nothing never share one either (the editor acts on one a frame).
TEST(InputCollector, EverythingTypedReachesFramesInOrderAndNothingIsLost) {
  const std::string backspace = "<" + std::to_string(int(orvex::Key::Backspace)) + ">";
  const std::string left = "<" + std::to_string(int(orvex::Key::ArrowLeft)) + ">";
  const std::string tab = "<" + std::to_string(int(orvex::Key::Tab)) + ">";
  const std::string enter = "<" + std::to_string(int(orvex::Key::Enter)) + ">";
  struct Case {
    std::vector<std::string> steps;
    std::vector<std::string> frames;
  };
  const Case cases[] = {
      {{"r", "t", "s", "p"}, {"rtsp"}},
      {{"1", "9", "2", "1", "6", "8"}, {"192", "168"}},
      {{"a", "b", "Backspace", "c"}, {"ab", backspace, "c"}},
      {{"a", "Left", "b"}, {"a", left, "b"}},
      {{"a", "b", "Tab", "x", "y"}, {"ab", tab, "xy"}},
      {{"c", "a", "m", "Enter"}, {"cam", enter}},
      {{"Backspace", "Left", "x"}, {backspace, left, "x"}},
      {{"n", "click", "1", "9"}, {"n", "click", "19"}},
      {{"click", "r", "t", "click", "x"}, {"click", "rt", "click", "x"}},
  };
  for (const Case& c : cases) {
    InputCollector collector;
    perform(collector, c.steps);
    std::vector<std::string> frames;
    while (collector.has_events() && frames.size() < 20) frames.push_back(frame_in_steps(collector.take_events()));
    std::string steps;
    for (const std::string& step : c.steps) steps += step + " ";
    EXPECT_EQ(frames, c.frames) << steps;
  }
}

}  // namespace
}  // namespace korvane::platform
