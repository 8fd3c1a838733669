// Real Qt input events sent to the window arrive in the toolkit's input frame of the next frame:
// keys with modifiers, typed text and input-method commits, pointer presses that click a
// widget, the wheel, and files dragged over and dropped with their position and paths.
#include "support/test_scene.hpp"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QMimeData>
#include <QUrl>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace korvane::platform::testing {
namespace {

using orvex::Event;

// Copies out the recorded events that hold a `T`, in the order they arrived. Events of other types
// are skipped, so an index such as `keys[1]` counts within one type and not within the whole
// record.
template <typename T>
std::vector<T> events_of(const SceneState& state) {
  std::vector<T> found;
  for (const Event& event : state.events) {
    if (const auto* typed = std::get_if<T>(&event)) found.push_back(*typed);
  }
  return found;
}

class Input : public ::testing::Test {
 protected:
  // The window is given focus and left to go idle before the record is cleared, so events from
  // opening and activating it do not enter a test's counts. An idle window also means that the
  // next frame `deliver` sees was not left over from start-up.
  void SetUp() override {
    view_ = open_scene_window(state_);
    ASSERT_NE(view_, nullptr);
    view_->activateWindow();
    view_->setFocus();
    ASSERT_TRUE(settle(*view_));
    state_.events.clear();
  }

  // Sends through Qt's event delivery and waits for the frame the input asks for.
  void deliver(QEvent* event) {
    // The count is read before sending, because `sendEvent` runs the handlers before it returns.
    // Waiting for a higher count puts a frame between two deliveries, so their events are recorded
    // in the order of the calls.
    const auto drawn = view_->frames_drawn();
    QCoreApplication::sendEvent(view_.get(), event);
    ASSERT_TRUE(wait_until([&] { return view_->frames_drawn() > drawn; }));
  }

  // Declared before `view_`, so it is destroyed after it: the window's scene keeps a reference to
  // this state.
  SceneState state_;
  std::unique_ptr<GlView> view_;
};

TEST_F(Input, KeysCarryModifiersAndTypedTextIsText) {
  // The press carries control character 1 as its text, which must not come out as a `TextEvent`.
  QKeyEvent ctrl_a(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier, QStringLiteral("\x01"));
  deliver(&ctrl_a);
  // Qt reports Shift+Tab as a key of its own, Backtab. The toolkit is expected to see plain Tab
  // with the shift flag set.
  QKeyEvent shift_tab(QEvent::KeyPress, Qt::Key_Backtab, Qt::ShiftModifier);
  deliver(&shift_tab);
  QKeyEvent e_acute(QEvent::KeyPress, Qt::Key_Eacute, Qt::NoModifier, QStringLiteral("é"));
  deliver(&e_acute);
  QKeyEvent e_release(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
  deliver(&e_release);

  const auto keys = events_of<orvex::KeyEvent>(state_);
  ASSERT_EQ(keys.size(), 3u);  // é has no key code of its own; it only types
  EXPECT_EQ(keys[0].key, orvex::Key::A);
  EXPECT_TRUE(keys[0].pressed);
  EXPECT_TRUE(keys[0].modifiers.ctrl);
  // Qt's control modifier is expected to set both `ctrl` and `command`.
  EXPECT_TRUE(keys[0].modifiers.command);
  EXPECT_FALSE(keys[0].modifiers.shift);
  EXPECT_EQ(keys[1].key, orvex::Key::Tab);
  EXPECT_TRUE(keys[1].modifiers.shift);
  EXPECT_EQ(keys[2].key, orvex::Key::Escape);
  EXPECT_FALSE(keys[2].pressed);

  const auto texts = events_of<orvex::TextEvent>(state_);
  ASSERT_EQ(texts.size(), 1u);  // Ctrl+A types nothing
  EXPECT_EQ(texts[0].text, "é");
}

TEST_F(Input, InputMethodCommitAndPreedit) {
  QInputMethodEvent composing(QStringLiteral("にほ"), {});
  deliver(&composing);
  QInputMethodEvent committed;
  committed.setCommitString(QStringLiteral("日本"));
  deliver(&committed);

  const auto ime = events_of<orvex::ImeEvent>(state_);
  // Two Qt events give three toolkit events. The second carries a commit string and an empty
  // preedit, so it yields the commit first and then a preedit with no text.
  ASSERT_EQ(ime.size(), 3u);
  EXPECT_EQ(ime[0].kind, orvex::ImeEvent::Kind::Preedit);
  EXPECT_EQ(ime[0].text, "にほ");
  EXPECT_EQ(ime[1].kind, orvex::ImeEvent::Kind::Commit);
  EXPECT_EQ(ime[1].text, "日本");
  EXPECT_EQ(ime[2].kind, orvex::ImeEvent::Kind::Preedit);  // the composition is gone
  EXPECT_EQ(ime[2].text, "");
}

TEST_F(Input, PointerClickReachesTheWidget) {
  const bool before = state_.follow_on;
  // `follow_rect` was stored by the last drawn frame, so this relies on `SetUp` having drawn one.
  // The centre is cut to whole pixels, and the position check below compares with that same cut
  // point.
  const QPoint at(int(state_.follow_rect.center().x), int(state_.follow_rect.center().y));
  // Sends a press and a release, hence the two button events below. The wait is for the widget's
  // own click count, not for a frame, since the press alone may already draw one.
  QTest::mouseClick(view_.get(), Qt::LeftButton, Qt::NoModifier, at);
  ASSERT_TRUE(wait_until([&] { return state_.follow_clicks == 1; }));
  EXPECT_NE(state_.follow_on, before);

  const auto buttons = events_of<orvex::PointerButtonEvent>(state_);
  ASSERT_EQ(buttons.size(), 2u);
  EXPECT_TRUE(buttons[0].pressed);
  EXPECT_FALSE(buttons[1].pressed);
  EXPECT_EQ(buttons[1].button, orvex::PointerButton::Primary);
  EXPECT_EQ(buttons[1].position, (orvex::Vec2{float(at.x()), float(at.y())}));
}

TEST_F(Input, WheelNotchScrollsFortyPoints) {
  // An angle delta of 120 is one notch of a common wheel, in eighths of a degree. The pixel delta
  // is left null, so the 40 points can only come from the angle: 120 / 3 = 40.
  QWheelEvent wheel(QPointF(200, 200), view_->mapToGlobal(QPointF(200, 200)), QPoint(), QPoint(0, 120),
                    Qt::NoButton, Qt::ShiftModifier, Qt::NoScrollPhase, false);
  deliver(&wheel);
  const auto wheels = events_of<orvex::WheelEvent>(state_);
  ASSERT_EQ(wheels.size(), 1u);
  EXPECT_EQ(wheels[0].delta, (orvex::Vec2{0, 40}));
  EXPECT_TRUE(wheels[0].modifiers.shift);
}

TEST_F(Input, FilesDraggedOverAndDropped) {
  QMimeData files;
  // The third URL is not a local file and must be missing from the expected paths. The space in
  // the first name checks that paths arrive decoded, not as `%20`.
  files.setUrls({QUrl::fromLocalFile("/tmp/camera one.pcapng"), QUrl::fromLocalFile("/tmp/b.kvsession"),
                 QUrl("https://example.invalid/not-a-file")});
  QDragEnterEvent enter(QPoint(120, 80), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
  deliver(&enter);
  EXPECT_TRUE(enter.isAccepted());
  QDragMoveEvent move(QPoint(130, 90), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
  deliver(&move);
  QDropEvent drop(QPointF(140, 100), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
  deliver(&drop);

  const auto over = events_of<orvex::FileDragOver>(state_);
  // Enter and move report one hover each, and the drop adds none. `over[1]` is therefore the move,
  // at 130, 90.
  ASSERT_EQ(over.size(), 2u);
  EXPECT_EQ(over[1].position, (orvex::Vec2{130, 90}));
  const std::vector<std::string> paths{"/tmp/camera one.pcapng", "/tmp/b.kvsession"};
  EXPECT_EQ(over[1].names, paths);
  const auto dropped = events_of<orvex::FileDrop>(state_);
  ASSERT_EQ(dropped.size(), 1u);
  EXPECT_EQ(dropped[0].position, (orvex::Vec2{140, 100}));
  EXPECT_EQ(dropped[0].paths, paths);
}

TEST_F(Input, DragThatLeavesEndsTheHover) {
  QMimeData files;
  files.setUrls({QUrl::fromLocalFile("/tmp/a.pcap")});
  QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
  deliver(&enter);
  QDragLeaveEvent leave;
  deliver(&leave);
  // The one hover comes from the enter event; leaving must add neither another hover nor a drop.
  EXPECT_EQ(events_of<orvex::FileDragOver>(state_).size(), 1u);
  EXPECT_EQ(events_of<orvex::FileDragLeave>(state_).size(), 1u);
  EXPECT_TRUE(events_of<orvex::FileDrop>(state_).empty());
}

}  // namespace
}  // namespace korvane::platform::testing
