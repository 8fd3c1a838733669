// What a frame asks of the window through the toolkit's output: window commands, the pointer
// shape, copying to and pasting from the system clipboard.
#include "support/test_scene.hpp"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>

#include <imgui.h>

#include <gtest/gtest.h>

namespace korvane::platform::testing {
namespace {

using orvex::WindowCommand;

// Each test gets its own scene state and its own window. Most steps go through in_next_frame,
// which plants a request in the scene's hook, forces a frame and returns once that frame is drawn.
class WindowServicesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    view_ = open_scene_window(state_);
    // A fatal failure in SetUp keeps the test body from running, so the tests use view_ without
    // checking it.
    ASSERT_NE(view_, nullptr);
    ASSERT_TRUE(settle(*view_));
  }

  // Runs `ask` in the next frame's first pass.
  void in_next_frame(std::function<void(orvex::Ui&)> ask) {
    state_.extra = [this, ask = std::move(ask)](orvex::Ui& ui) {
      // The hook runs at the end of every pass; later passes of a frame leave the request waiting
      // for the next first pass.
      if (ui.ctx().pass_index() != 0) return;
      ask(ui);
      // Clearing the hook makes the request run once. This stays the last statement, because the
      // assignment can destroy the closure that is running, along with its captures.
      state_.extra = nullptr;
    };
    // Read before the repaint is requested, so that the requested frame is sure to raise the count
    // above it.
    const auto drawn = view_->frames_drawn();
    view_->repaint()->request_repaint();
    ASSERT_TRUE(wait_until([&] { return view_->frames_drawn() > drawn; }));
  }

  static std::function<void(orvex::Ui&)> command(WindowCommand::Kind kind, bool maximized = false,
                                                 std::uint8_t edges = 0) {
    // Captures by value, because the closure runs in a later frame, when these parameters are
    // gone.
    return [=](orvex::Ui& ui) {
      WindowCommand c;
      c.kind = kind;
      c.maximized = maximized;
      c.edges = edges;
      ui.ctx().send_window_command(c);
    };
  }

  // Declared before view_ and so destroyed after it: the window's scene is opened on a reference
  // to this state.
  SceneState state_;
  std::unique_ptr<GlView> view_;
};

TEST_F(WindowServicesTest, MaximiseRestoreAndMinimise) {
  in_next_frame(command(WindowCommand::Kind::set_maximized, true));
  ASSERT_TRUE(wait_until([&] { return view_->maximized(); }));
  in_next_frame(command(WindowCommand::Kind::set_maximized, false));
  // The window state changes some time after the frame that asked for it, so each step is waited
  // for before the next command.
  ASSERT_TRUE(wait_until([&] { return !view_->maximized(); }));
  in_next_frame(command(WindowCommand::Kind::minimize));
  ASSERT_TRUE(wait_until([&] { return view_->isMinimized(); }));
}

TEST_F(WindowServicesTest, NativeMoveAndResizeNeedAPressAndDoNotDisturbTheWindow) {
  // Without a pressed pointer button the window system refuses to start either; the window
  // stays as it is and keeps drawing.
  const QSize size = view_->size();
  in_next_frame(command(WindowCommand::Kind::start_move));
  // The edges are flags; right and bottom together name the bottom-right corner.
  in_next_frame(command(WindowCommand::Kind::start_resize, false, orvex::resize_edge::right | orvex::resize_edge::bottom));
  EXPECT_EQ(view_->size(), size);
}

TEST_F(WindowServicesTest, CloseCommandClosesTheWindow) {
  in_next_frame(command(WindowCommand::Kind::close));
  ASSERT_TRUE(wait_until([&] { return !view_->isVisible(); }));
}

TEST_F(WindowServicesTest, PointerShapeFollowsTheFrame) {
  in_next_frame([](orvex::Ui& ui) { ui.ctx().set_cursor(orvex::CursorIcon::pointing_hand); });
  EXPECT_EQ(view_->cursor().shape(), Qt::PointingHandCursor);
  in_next_frame([](orvex::Ui& ui) { ui.ctx().set_cursor(orvex::CursorIcon::resize_nw_se); });
  EXPECT_EQ(view_->cursor().shape(), Qt::SizeFDiagCursor);
  in_next_frame([](orvex::Ui&) {});  // a frame that asks for nothing gets the arrow
  EXPECT_EQ(view_->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(WindowServicesTest, CopyAndPasteGoThroughTheSystemClipboard) {
  in_next_frame([](orvex::Ui& ui) { ui.ctx().copy_text("rtsp://192.0.2.7/stream — Kamera 1"); });
  EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "rtsp://192.0.2.7/stream — Kamera 1");

  QGuiApplication::clipboard()->setText(QStringLiteral("カメラ"));
  std::string pasted;
  // The returned pointer is not ours to keep, so the text is copied within the frame.
  in_next_frame([&](orvex::Ui&) { pasted = ImGui::GetClipboardText(); });
  EXPECT_EQ(pasted, "カメラ");
}

}  // namespace
}  // namespace korvane::platform::testing

namespace korvane::platform::testing {
namespace {

std::vector<std::uint8_t> png_icon() {
  QImage image(256, 256, QImage::Format_RGBA8888);
  image.fill(QColor(79, 93, 240));
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return {bytes.begin(), bytes.end()};
}

// The scene keeps using `state` by reference, so callers declare it before the view.
std::unique_ptr<GlView> open_with(const WindowOptions& options, SceneState& state) {
  auto view = std::make_unique<GlView>(options, [&state](orvex::Context& context, WindowServices& window) {
    return make_test_scene(context, window, state);
  });
  view->show();
  if (!QTest::qWaitForWindowExposed(view.get())) return nullptr;
  return view;
}

TEST(WindowOptionsTest, FramelessCentredWithMinimumSizeAndIcon) {
  WindowOptions options;
  options.title = "Korvane";
  options.inner_size = {1380, 860};
  options.min_inner_size = {980, 620};
  options.decorations = false;
  options.icon_png = png_icon();
  SceneState state;
  auto view = open_with(options, state);
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(view->windowFlags().testFlag(Qt::FramelessWindowHint));
  EXPECT_EQ(view->windowTitle(), QStringLiteral("Korvane"));
  EXPECT_EQ(view->size(), QSize(1380, 860));
  EXPECT_EQ(view->minimumSize(), QSize(980, 620));
  EXPECT_FALSE(view->windowIcon().isNull());
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  // Halving an odd remainder may cost a pixel: 1380 on a 1921 wide screen leaves 541, so a left
  // edge at 270 gives centre 959 against the screen's 960.
  EXPECT_LE(std::abs(view->geometry().center().x() - screen.center().x()), 1);
  EXPECT_LE(std::abs(view->geometry().center().y() - screen.center().y()), 1);
}

TEST(WindowOptionsTest, IconThatDoesNotDecodeLeavesNoIcon) {
  WindowOptions options;
  options.title = "Korvane";
  options.icon_png = {0x89, 'P', 'N', 'G', 0, 1, 2};
  SceneState state;
  auto view = open_with(options, state);
  ASSERT_NE(view, nullptr);
  // Qt reports the application's icon for a window that has none of its own, so that icon counts
  // as none too.
  EXPECT_TRUE(view->windowIcon().isNull() || view->windowIcon().cacheKey() == QApplication::windowIcon().cacheKey());
}

}  // namespace
}  // namespace korvane::platform::testing
