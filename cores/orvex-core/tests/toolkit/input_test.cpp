/*
 * Drives the context through headless frames to check key consumption, discarded passes, focus,
 * clicks, file drags, repaint requests and the thread check. Events are queued first and take
 * effect in the next frame, whose callback reads them; the assertions follow once the frame has
 * returned. Many tests run a frame before the input, because widgets must have been laid out
 * before they can be clicked or focused.
 */
#include <gtest/gtest.h>
#include <imgui.h>

#include <optional>
#include <thread>
#include <vector>

#include "components/input/keyboard_steps.hpp"
#include "headless.hpp"

namespace korvane::orvex {
namespace {

using testing::Headless;

TEST(KeyConsumption, HidesPressFromLaterReadersAndImGui) {
  Headless h;
  // The starting values are the opposite of what is expected, so a callback that never runs fails
  // the test.
  bool before = false, after = false, imgui_after = true;
  h.frame([](Ui&) {});
  h.key(Key::Escape);
  h.frame([&](Ui& ui) {
    before = ui.ctx().input().key_pressed(Key::Escape);
    ui.ctx().input().consume_key(Key::Escape, ModifierRule::any);
    after = ui.ctx().input().key_pressed(Key::Escape);
    imgui_after = ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape));
  });
  EXPECT_TRUE(before);
  EXPECT_FALSE(after);
  EXPECT_FALSE(imgui_after);
}

TEST(KeyConsumption, ModifierRules) {
  Headless h;
  h.frame([](Ui&) {});
  Modifiers ctrl;
  ctrl.ctrl = true;
  Modifiers shift;
  shift.shift = true;
  h.key(Key::Enter, ctrl);
  h.key(Key::Enter, shift);
  int left = -1;
  h.frame([&](Ui& ui) {
    // The rule matches presses without Ctrl or Command; Shift does not matter, so Shift+Enter is
    // the one consumed.
    ui.ctx().input().consume_key(Key::Enter, ModifierRule::no_ctrl_or_command);
    left = ui.ctx().input().count_presses(Key::Enter);
  });
  EXPECT_EQ(left, 1);  // the Ctrl+Enter press stays
}

TEST(Passes, DiscardRunsASecondPassWithoutInput) {
  Headless h;
  std::vector<std::pair<int, bool>> seen;  // (pass index, saw the click)
  int runs = 0;
  auto ui = [&](Ui& ui) {
    ++runs;
    // The second pass repeats the same frame, so it must not see the press again, or one click
    // would act twice.
    seen.emplace_back(ui.ctx().pass_index(), ui.ctx().input().pointer_pressed(PointerButton::Primary));
    if (ui.ctx().pass_index() == 0) ui.ctx().request_discard("measure first");
    ui.ctx().request_discard("asked again");  // a third pass is never run
  };
  h.click({10, 10});
  const FrameOutput out = h.frame(ui);
  EXPECT_EQ(runs, 2);
  EXPECT_EQ(out.passes, 2);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0], std::make_pair(0, true));
  EXPECT_EQ(seen[1], std::make_pair(1, false));
  EXPECT_EQ(out.discard_reasons.front(), "measure first");
  // Passes are numbered from 0 across frames: the two of this frame are 0 and 1, and the single
  // pass of the next is 2.
  EXPECT_EQ(h.ctx.cumulative_pass_nr(), 1u);
  h.frame([](Ui&) {});
  EXPECT_EQ(h.ctx.cumulative_pass_nr(), 2u);
}

TEST(Focus, TabMovesThroughFocusableWidgetsInOrder) {
  Headless h;
  std::vector<Id> ids(3);
  auto ui = [&](Ui& ui) {
    for (auto& id : ids) id = ui.allocate_exact_size({50, 20}, Sense::click_sense()).id;
  };
  // Registers the three widgets, giving Tab an order to move through.
  h.frame(ui);
  h.key(Key::Tab);
  h.frame(ui);
  EXPECT_EQ(h.ctx.focused_id(), ids[0]);
  h.key(Key::Tab);
  h.frame(ui);
  EXPECT_EQ(h.ctx.focused_id(), ids[1]);
  Modifiers shift;
  shift.shift = true;
  // Both presses arrive in one frame and each moves the focus: from the second widget to the
  // first, then around to the last.
  h.key(Key::Tab, shift);
  h.key(Key::Tab, shift);
  h.frame(ui);
  EXPECT_EQ(h.ctx.focused_id(), ids[2]);  // wraps backwards
}

TEST(Focus, EnterActivatesFocusedWidgetAndActivationKeysAreConsumed) {
  Headless h;
  Id first;
  bool clicked = false, keyboard = false, later_saw_enter = true;
  auto ui = [&](Ui& ui) {
    Response r = ui.allocate_exact_size({50, 20}, Sense::click_sense());
    first = r.id;
    clicked = r.clicked();
    // Set when the click came from the keyboard and not from the pointer, so the widget can tell
    // the two apart.
    keyboard = r.fake_primary_click;
    // Must come before the later read of Enter; otherwise the key that activated this widget could
    // act again further on.
    interaction::consume_activation_keys(ui, r);
    later_saw_enter = ui.ctx().input().key_pressed(Key::Enter);
  };
  h.frame(ui);
  h.ctx.request_focus(first);
  h.key(Key::Enter);
  h.frame(ui);
  EXPECT_TRUE(clicked);
  EXPECT_TRUE(keyboard);
  EXPECT_FALSE(later_saw_enter);
}

TEST(Focus, ClickedWidgetWithoutFocusConsumesNothing) {
  Headless h;
  Rect rect;
  bool later_saw_enter = false;
  auto ui = [&](Ui& ui) {
    // This widget senses hover only and the click is set by hand, which isolates the rule that
    // focus, not a click, decides whether keys are consumed.
    Response r = ui.allocate_exact_size({50, 20}, Sense::hover());
    rect = r.rect;
    r.clicked_by_pointer[0] = true;  // a click, but the widget holds no focus
    interaction::consume_activation_keys(ui, r);
    later_saw_enter = ui.ctx().input().key_pressed(Key::Enter);
  };
  h.frame(ui);
  h.key(Key::Enter);
  h.frame(ui);
  EXPECT_TRUE(later_saw_enter);
}

TEST(Clicks, DoubleAndTripleClickCounts) {
  Headless h;
  Rect rect;
  int doubles = 0, triples = 0, clicks = 0;
  auto ui = [&](Ui& ui) {
    Response r = ui.allocate_exact_size({80, 30}, Sense::click_sense());
    rect = r.rect;
    clicks += r.clicked();
    doubles += r.double_clicked;
    triples += r.triple_clicked;
  };
  h.frame(ui);
  // The clicks land on one spot in successive frames, 1/60 s apart. The second counts as double
  // and the third as triple, but the third does not count as another double, hence one of each.
  for (int i = 0; i < 3; ++i) {
    h.click(rect.center());
    h.frame(ui);
  }
  EXPECT_EQ(clicks, 3);
  EXPECT_EQ(doubles, 1);
  EXPECT_EQ(triples, 1);
}

TEST(Files, DragOverAndDrop) {
  Headless h;
  h.pending.push_back(FileDragOver{{100, 120}, {"capture.pcap"}});
  h.frame([](Ui&) {});
  EXPECT_EQ(h.ctx.input().hovered_files(), std::vector<std::string>{"capture.pcap"});
  EXPECT_EQ(h.ctx.input().file_hover_position(), (Vec2{100, 120}));
  // The drop ends the hover, so the hovered list empties in the same frame. The dropped files stay
  // for that frame alone.
  h.pending.push_back(FileDrop{{100, 120}, {"/tmp/capture.pcap"}});
  h.frame([](Ui&) {});
  EXPECT_TRUE(h.ctx.input().hovered_files().empty());
  EXPECT_EQ(h.ctx.input().dropped_files(), std::vector<std::string>{"/tmp/capture.pcap"});
  h.frame([](Ui&) {});
  EXPECT_TRUE(h.ctx.input().dropped_files().empty());
}

TEST(WindowFocus, LosingFocusReleasesHeldKeysAndButtons) {
  Headless h;
  // Queued directly because the key helper would add the release as well, and the key has to be
  // held.
  h.pending.push_back(KeyEvent{Key::Space, true, false, {}});
  h.press({10, 10});
  h.frame([](Ui&) {});
  EXPECT_TRUE(h.ctx.input().key_down(Key::Space));
  EXPECT_TRUE(h.ctx.input().pointer_down(PointerButton::Primary));
  // No release events follow when the window loses focus, so held keys and buttons would otherwise
  // stay down for good.
  h.pending.push_back(WindowFocus{false});
  h.frame([](Ui&) {});
  EXPECT_FALSE(h.ctx.input().key_down(Key::Space));
  EXPECT_FALSE(h.ctx.input().pointer_down(PointerButton::Primary));
  EXPECT_FALSE(h.ctx.input().window_focused());
}

TEST(Repaint, DelayedRequestsKeepTheSoonest) {
  Headless h;
  // Without input or requests a frame leaves the delay unset, meaning that no further frame is
  // needed.
  const FrameOutput idle = h.frame([](Ui&) {});
  EXPECT_FALSE(idle.repaint_after.has_value());
  const FrameOutput out = h.frame([](Ui& ui) {
    ui.ctx().request_repaint_after(2.0);
    ui.ctx().request_repaint_after(0.5);
  });
  EXPECT_EQ(out.repaint_after, 0.5);
}

// What input sets off is drawn by the next frame, so a frame with such input asks for it; the
// frame after, without input, asks for nothing. Motion and focus changes are drawn by their own frame.
TEST(Repaint, InputThatMayActAsksForTheNextFrame) {
  struct Case {
    const char* name;
    Event event;
    bool next_frame;
  };
  const std::vector<Case> cases = {
      {"pointer moved", PointerMoved{{10, 10}}, false},
      {"pointer gone", PointerGone{}, false},
      {"window focus lost", WindowFocus{false}, false},
      {"primary release", PointerButtonEvent{{10, 10}, PointerButton::Primary, false, {}}, true},
      {"secondary press", PointerButtonEvent{{10, 10}, PointerButton::Secondary, true, {}}, true},
      {"key press", KeyEvent{Key::A, true, false, {}}, true},
      {"typed text", TextEvent{"a"}, true},
      {"wheel turn", WheelEvent{{0, -40}, {}}, true},
      {"file drop", FileDrop{{10, 10}, {"/tmp/trace.pcap"}}, true},
  };
  for (const Case& c : cases) {
    // A fresh context per case keeps held buttons or lost focus from carrying over, and the frame
    // before the event takes up whatever a first frame may request.
    Headless h;
    h.frame([](Ui&) {});
    h.pending.push_back(c.event);
    const FrameOutput out = h.frame([](Ui&) {});
    EXPECT_EQ(out.repaint_after, c.next_frame ? std::optional<double>(0.0) : std::nullopt) << c.name;
    EXPECT_FALSE(h.frame([](Ui&) {}).repaint_after.has_value()) << c.name;
  }
}

// A person's click: the press drawn in one frame, the release in the next. The release frame
// clicks and asks for the frame that shows what the click did.
TEST(Repaint, ClickReleasedInAFrameOfItsOwnAsksForTheNextFrame) {
  Headless h;
  const Rect button = Rect::from_min_size({20, 20}, {80, 24});
  bool clicked = false;
  const auto draw = [&](Ui& ui) {
    // The rectangle and the id are fixed, so press and release reach the same widget although they
    // fall in different frames.
    clicked = ui.interact(button, Id::from_name("held-click"), Sense::click_sense()).clicked();
  };
  h.move_to(button.center());
  h.press(button.center());
  h.frame(draw);
  EXPECT_FALSE(clicked);
  h.release(button.center());
  const FrameOutput released = h.frame(draw);
  EXPECT_TRUE(clicked);
  EXPECT_EQ(released.repaint_after, std::optional<double>(0.0));
  EXPECT_FALSE(h.frame(draw).repaint_after.has_value());
}

TEST(RepaintHandle, ForwardsFromAnotherThread) {
  struct CountingSink : RepaintSink {
    // Atomic because the worker thread increments it while the test's own thread reads it.
    std::atomic<int> count{0};
    void request_repaint() override { ++count; }
  };
  Headless h;
  auto sink = std::make_shared<CountingSink>();
  h.ctx.set_repaint_sink(sink);
  const RepaintHandle handle = h.ctx.repaint_handle();
  // The handle is copied into the thread, which never touches the context itself; joining before
  // the read makes the count final.
  std::thread worker([handle] { handle.request_repaint(); });
  worker.join();
  EXPECT_EQ(sink->count.load(), 1);
}

TEST(UiThreadCheck, OtherThreadsAbort) {
  // The statement runs in a child process that is expected to die with this message. Creating the
  // context inside it keeps the abort away from the test process.
  EXPECT_DEATH(
      {
        Headless h;
        std::thread other([&] { h.ctx.memory(); });
        other.join();
      },
      "outside the UI thread");
}

}  // namespace
}  // namespace korvane::orvex
