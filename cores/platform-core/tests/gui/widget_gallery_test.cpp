// The widget gallery in a frameless window: buttons, icon buttons, tabs, cards, busy indicators,
// sparkline tiles, key/value rows, section headings, the status bar, and a title bar with a menu
// bar and caption buttons. Screenshots of both themes with a menu and its submenu opened by real
// pointer input are kept for review and held against the theme's colours; under a window manager
// started by the test, dragging the title bar moves the window and dragging its edge resizes it.
#include "support/test_scene.hpp"

#include "components/busy_indicator/widget.hpp"
#include "components/button/button.hpp"
#include "components/card/widget.hpp"
#include "components/icon_button/icon_button.hpp"
#include "components/key_value_row/widget.hpp"
#include "components/label/label.hpp"
#include "components/section_heading/widget.hpp"
#include "components/sparkline/tile.hpp"
#include "components/status_bar/widget.hpp"
#include "components/tabs/widget.hpp"
#include "components/window_chrome/chrome.hpp"
#include "fonts/install.hpp"
#include "menu/behavior_menu.hpp"
#include "theme/theme.hpp"

#include <QDir>
#include <QImage>

#include <cstdio>
#include <optional>

#include <gtest/gtest.h>

namespace korvane::platform::testing {
namespace {

using namespace orvex;

struct GalleryState {
  bool light = false;
  Rect title_bar, file_button, recent_row, menu_popup, menu_frame, status_bar, primary_button;
  bool move_started = false;
  bool resize_started = false;
  std::size_t tab = 1;
};

constexpr float title_height = 34.0f;

class Gallery final : public App {
 public:
  Gallery(GalleryState& state, fonts::UiFonts fonts, WindowServices& window) : state_(state), fonts_(std::move(fonts)), window_(window) {}

  void update(Ui& ui) override {
    Theme theme = state_.light ? Theme::light_theme() : Theme::dark_theme();
    theme.reduced_motion = true;  // a still picture: no sliding segment, no sheen
    theme::install_for_frame(theme, ui);
    ui.painter().rect_filled(ui.max_rect(), {}, theme.background);
    title_bar(ui, theme);
    status_bar::show(ui, StatusBar{.detail = std::nullopt, .right_text = std::nullopt,
                                   .message = "Recording stopped: the camera closed the session",
                                   .items = {"24.9 fps", "", "3.1 Mb/s"}, .tone = Tone::warning});
    state_.status_bar = Rect{{0, ui.max_rect().bottom()}, {ui.max_rect().right(), ui.max_rect().bottom() + status_bar::height}};
    Ui body = ui.new_child(UiBuilder{}.with_max_rect(Rect{{16, title_height + 12}, {ui.max_rect().right() - 16, ui.max_rect().bottom()}}));
    body.set_item_spacing({8, 10});
    content(body, theme);
    const std::size_t before = ui.ctx().input().pointer_pressed(PointerButton::Primary) ? 1 : 0;
    window_chrome::edge_resize(ui.ctx(), WindowStateFlags{window_.maximized(), false}, {});
    if (before == 1 && ui.ctx().pass_index() == 0 && window_chrome::resize_zone(ui.ctx().input().screen_rect(),
                                                                                 ui.ctx().input().pointer_position().value_or(Vec2{-1, -1}))) {
      state_.resize_started = true;
    }
  }

 private:
  void title_bar(Ui& ui, const Theme& theme) {
    const Rect bar = Rect::from_min_size(ui.max_rect().min, {ui.max_rect().width(), title_height});
    state_.title_bar = bar;
    ui.painter().rect_filled(bar, {}, theme.surface);
    ui.painter().line_segment({bar.left(), bar.bottom() - 0.5f}, {bar.right(), bar.bottom() - 0.5f}, Stroke{1, theme.border});
    Ui row = ui.new_child(UiBuilder{}.with_max_rect(Rect{{bar.left() + 12, bar.top() + 4}, {bar.right() - 12, bar.bottom() - 4}})
                              .with_direction(Direction::left_to_right));
    label::show(row, "Korvane", FontId::proportional(13.5f), theme.text);
    row.add_space(12);
    menu::menu_bar(row, "demo-menu-bar", [&](Ui& menus) {
      const menu::MenuButtonResult file = menu::menu_button(menus, "File", [&](Ui& m) {
        menu::item_shim(MenuItem{.label = "Open session\u2026", .shortcut = KeyboardShortcut{{.ctrl = true}, Key::O}, .icon = 54}, m);
        state_.recent_row = menu::menu_button(m, "Recent", [&](Ui& s) {
          menu::item_shim(MenuItem{.label = "lobby-cam.korv", .icon = 56}, s);
          menu::item_shim(MenuItem{.label = "garage-cam.korv", .icon = 56}, s);
        }).button.rect;
        menu::item_shim(MenuItem{.label = "Export report", .enabled = false, .icon = 59}, m);
        menu::item_shim(MenuItem{.label = "Live view", .checked = true}, m);
        menu::item_shim(MenuItem{.label = "Forget all cameras", .danger = true, .icon = 28}, m);
        menu::item_shim(MenuItem{.label = "Quit", .shortcut = KeyboardShortcut{{.ctrl = true}, Key::Q}}, m);
        state_.menu_popup = m.max_rect();
      });
      state_.file_button = file.button.rect;
      if (file.popup) state_.menu_frame = file.popup->rect;
      menu::menu_button(menus, "View", [](Ui& m) { menu::item_shim(MenuItem{.label = "Wire lab", .checked = true}, m); });
      menu::menu_button(menus, "Help", [](Ui& m) { menu::item_shim(MenuItem{.label = "About Korvane"}, m); });
    });
    Ui right = ui.new_child(UiBuilder{}.with_max_rect(Rect{{bar.right() - 70, bar.top() + 4}, {bar.right() - 12, bar.bottom() - 4}}));
    window_chrome::caption_buttons(right, theme, window_.maximized(), true, {"Close", "Minimize", "Maximize", "Restore"});
    // The drag area takes what the bar's widgets left: a drag that starts there moves the window.
    const Response drag = ui.interact(bar, ui.id().with("title-drag"), Sense::drag_sense());
    if (drag.drag_started) {
      window_chrome::begin_native_drag(ui.ctx());
      state_.move_started = true;
    }
  }

  void content(Ui& ui, const Theme& theme) {
    section_heading::show(ui, SectionHeading{.eyebrow = "component library", .subtitle = "Every widget of the gallery, as the pages use them",
                                             .title = "Widget gallery", .icon = 81, .divider = true});
    ui.horizontal([&](Ui& row) {
      state_.primary_button = button::show(row, Button{.label = "Probe", .leading_icon = 47, .tone = ButtonTone::Primary}).rect;
      button::show(row, Button{.label = "Secondary", .tone = ButtonTone::Secondary});
      button::show(row, Button{.label = "Selected", .tone = ButtonTone::Ghost, .selected = true});
      button::show(row, Button{.label = "Ghost", .tone = ButtonTone::Ghost});
      button::show(row, Button{.label = "Soft danger", .tone = ButtonTone::DangerSoft});
      button::show(row, Button{.label = "Delete", .tone = ButtonTone::Danger});
      button::show(row, Button{.leading_icon = 51, .tone = ButtonTone::Secondary, .size = SizeVariant::Small});
      button::show(row, Button{.label = "Open", .shortcut = KeyboardShortcut{{.ctrl = true}, Key::O}, .dot = Tone::success,
                               .tone = ButtonTone::Secondary, .size = SizeVariant::Large});
      icon_button::show(IconButton{.tooltip = "Settings", .icon = 101}, row);
      icon_button::show(IconButton{.tooltip = "Pinned", .icon = 104, .selected = true}, row);
      icon_button::show(IconButton{.tooltip = "Alerts", .icon = 106, .dot = 4}, row);
    });
    Tabs segmented{.tabs = {{std::nullopt, "Live wall", 47, true}, {std::nullopt, "Diagnosis", 81, true},
                            {std::nullopt, "GOP x-ray", 129, true}, {std::string("3"), "Wire lab", 154, true}},
                   .id = "workspace", .selected = state_.tab};
    tabs::show(ui, segmented);
    state_.tab = segmented.selected;
    Tabs underline{.tabs = {{std::string("12"), "Packets", 230, true}, {std::nullopt, "Transcript", 230, true},
                            {std::nullopt, "Disabled", 230, false}},
                   .id = "inspector", .selected = 0, .style = TabStyle::Underline};
    tabs::show(ui, underline);
    ui.horizontal([&](Ui& row) {
      card::show(Card{.width = 230.0f, .title = "Stream", .subtitle = "H.264 main, 1920 × 1080", .icon = 47}, row, nullptr, [](Ui& in) {
        key_value_row::show(in, "Codec", "H.264", false, true);
        key_value_row::show(in, "SSRC", "0x1F2E3D4C", true, false);
      });
      card::show(Card{.width = 200.0f, .title = "Elevated", .elevated = true, .size = 1}, row, nullptr, [&](Ui& in) {
        label::show(in, "Raised surface with a soft shadow", FontId::proportional(12), theme.text_muted);
      });
      card::show(Card{.width = 180.0f, .hoverable = true, .size = 1}, row, nullptr, [&](Ui& in) {
        label::show(in, "Hoverable card", FontId::proportional(12), theme.text);
      });
      card::show(Card{.width = 180.0f, .tint = theme.success, .title = "Selected", .selected = true, .size = 1}, row, nullptr,
                 [&](Ui& in) { label::show(in, "Halo and tint", FontId::proportional(12), theme.text_muted); });
    });
    ui.horizontal([&](Ui& row) {
      Ui column = row.new_child(UiBuilder{}.with_max_rect(Rect::from_min_size(row.cursor(), {420, 200})).with_direction(Direction::top_down));
      busy_indicator::show(column, BusyIndicator{.label = "Probing rtsp://127.0.0.1:8554/cam", .id = "probe", .fraction = 0.5f, .height = 7.0f});
      busy_indicator::show(column, BusyIndicator{.label = "Waiting for the first key frame", .id = "wait", .tone = Tone::warning,
                                                 .indeterminate = true});
      busy_indicator::show(column, BusyIndicator{.value = "3 of 9", .id = "steps", .fraction = 0.33f, .tone = Tone::success});
      row.advance_cursor_after_rect(column.min_rect());
      static const std::vector<float> bitrate{3.1f, 3.4f, 2.9f, 3.8f, 4.2f, 3.9f, 4.4f, 4.1f};
      static const std::vector<float> loss{0.0f, 0.2f, NAN, 0.4f, 1.2f, 0.8f};
      sparkline::show_tile(SparklineTile{.width = 180.0f, .min_height = 94.0f, .badge = "OK", .tone = Tone::success, .label = "Bitrate",
                                         .value = "4.1 Mb/s", .footer = "last 60 s", .series = bitrate, .icon = 81},
                           row);
      sparkline::show_tile(SparklineTile{.width = 180.0f, .min_height = 94.0f, .badge = "Loss", .tone = Tone::danger, .label = "RTP delivery",
                                         .value = "0.8 %", .footer = "gap while the camera reconnected", .series = loss},
                           row);
    });
    section_heading::show(ui, SectionHeading{.title = "Session", .prominent = true});
  }

  GalleryState& state_;
  fonts::UiFonts fonts_;
  WindowServices& window_;
};

std::unique_ptr<GlView> open_gallery(GalleryState& state, int width = 1400, int height = 900) {
  WindowOptions options;
  options.title = "Korvane widget gallery";
  options.inner_size = {width, height};
  options.decorations = false;
  auto view = std::make_unique<GlView>(options, [&state](Context& context, WindowServices& window) -> std::unique_ptr<App> {
    fonts::FontAtlasOptions atlas;
    atlas.screen_scale = window.screen_scale();
    auto built = fonts::install(context, atlas);
    if (!built.ok()) return nullptr;
    return std::make_unique<Gallery>(state, std::move(*built), window);
  });
  view->show();
  if (!QTest::qWaitForWindowExposed(view.get())) return nullptr;
  if (!wait_until([&] { return view->frames_drawn() > 0; })) return nullptr;
  return view;
}


bool near(QColor a, QColor b, int tolerance = 3) {
  return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
         std::abs(a.blue() - b.blue()) <= tolerance;
}

QPoint at(Vec2 p) { return QPoint(int(p.x), int(p.y)); }

class GalleryScreenshot : public ::testing::TestWithParam<bool> {};

TEST_P(GalleryScreenshot, EveryWidgetWithAnOpenMenuAndSubmenu) {
  const bool light = GetParam();
  const Theme theme = light ? Theme::light_theme() : Theme::dark_theme();
  GalleryState state;
  state.light = light;
  auto view = open_gallery(state);
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(settle(*view));
  // Open File with a click, then rest the pointer on Recent, as a person would.
  QTest::mouseClick(view.get(), Qt::LeftButton, Qt::NoModifier, at(state.file_button.center()));
  ASSERT_TRUE(wait_until([&] { return state.recent_row.width() > 0 && state.menu_popup.width() > 0; }));
  ASSERT_TRUE(settle(*view));
  // Two moves, so that the pointer really moves onto the row whatever the last test left.
  QTest::mouseMove(view.get(), at(state.recent_row.center() + Vec2{0, -6}));
  QTest::mouseMove(view.get(), at(state.recent_row.center()));
  ASSERT_TRUE(settle(*view));
  const QImage image = view->grabFramebuffer();
  QDir().mkpath(KORVANE_ARTEFACT_DIR);
  image.save(QString(KORVANE_ARTEFACT_DIR) + (light ? "/gallery-light.png" : "/gallery-dark.png"));
  ASSERT_EQ(image.width(), 1400);

  EXPECT_TRUE(near(image.pixelColor(1390, 600), qcolor(theme.background))) << image.pixelColor(1390, 600).name().toStdString();
  EXPECT_TRUE(near(image.pixelColor(at(state.title_bar.center() + Vec2{200, 0})), qcolor(theme.surface)));
  // The primary button's fill beside its icon; the status bar's surface at its right half.
  const Rect probe = state.primary_button;
  EXPECT_TRUE(near(image.pixelColor(int(probe.left()) + 4, int(probe.center().y)), qcolor(theme.accent)))
      << image.pixelColor(int(probe.left()) + 4, int(probe.center().y)).name().toStdString();
  EXPECT_TRUE(near(image.pixelColor(900, 900 - 3), qcolor(theme.surface))) << image.pixelColor(900, 897).name().toStdString();
  // The menu popup is at least 232 wide and filled with the raised surface; the submenu opens
  // beside the Recent row, filled the same way.
  const QPoint menu_inside = at(Vec2{state.file_button.left() + 3, state.file_button.bottom() + 40});
  EXPECT_TRUE(near(image.pixelColor(menu_inside), qcolor(theme.surface_raised))) << image.pixelColor(menu_inside).name().toStdString();
  EXPECT_TRUE(near(image.pixelColor(at(Vec2{state.file_button.left() + 228, state.file_button.bottom() + 40})), qcolor(theme.surface_raised)));
  const QPoint sub_inside = at(Vec2{state.recent_row.right() + 20, state.recent_row.top() + 2});
  EXPECT_TRUE(near(image.pixelColor(sub_inside), qcolor(theme.surface_raised))) << image.pixelColor(sub_inside).name().toStdString();
  // The popup's shadow is soft all round: beyond the rounded bottom-right corner it shades the
  // same as just right of the popup, with no edge where the popup's square bounds end.
  const QPoint corner = at(state.menu_frame.max - Vec2{1, 1});
  const QPoint beside = at(state.menu_frame.max + Vec2{1, -1});
  EXPECT_TRUE(near(image.pixelColor(corner), image.pixelColor(beside), 4))
      << image.pixelColor(corner).name().toStdString() << " against " << image.pixelColor(beside).name().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Themes, GalleryScreenshot, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Light" : "Dark"; });

bool xdotool(std::vector<std::string> args) {
  args.insert(args.begin(), "xdotool");
  return run_with_event_loop(args, std::chrono::seconds(20)).status == 0;
}

// Where the X server has the window's top-left corner now. During an interactive move the window
// manager moves its frame and tells the client only when the move ends, so Qt's geometry lags.
std::optional<QPoint> x_position(WId window) {
  const std::string out =
      run_with_event_loop({"xdotool", "getwindowgeometry", std::to_string(window)}, std::chrono::seconds(20)).output;
  int x = 0, y = 0;
  const auto at = out.find("Position: ");
  if (at == std::string::npos || std::sscanf(out.c_str() + at, "Position: %d,%d", &x, &y) != 2) return std::nullopt;
  return QPoint(x, y);
}

// Releases the primary button when it goes out of scope, so that a failed assertion in the middle
// of a drag does not leave the button held in the X server the next tests share.
class PrimaryButtonHeld {
 public:
  PrimaryButtonHeld() { pressed_ = xdotool({"mousedown", "1"}); }
  ~PrimaryButtonHeld() { release(); }
  PrimaryButtonHeld(const PrimaryButtonHeld&) = delete;
  PrimaryButtonHeld& operator=(const PrimaryButtonHeld&) = delete;
  bool pressed() const { return pressed_; }
  bool release() {
    if (!pressed_) return true;
    pressed_ = false;
    return xdotool({"mouseup", "1"});
  }

 private:
  bool pressed_ = false;
};

// Whether the window manager holds the pointer (its interactive move or resize has begun).
bool pointer_grabbed() {
  return run_with_event_loop({korvane::testing::kSystemPython, KORVANE_TEST_DIR "/tests/gui/support/pointer_grabbed.py"},
                             std::chrono::seconds(10))
             .status == 0;
}

TEST(GalleryWindow, DraggingTheTitleBarMovesAndTheEdgeResizes) {
  // A window manager, stopped when the test ends.
  auto window_manager = korvane::testing::ChildProcess::start({"openbox", "--sm-disable"});
  ASSERT_TRUE(window_manager.started()) << window_manager.failure();
  // The window manager owns the screen once it answers for the root window.
  ASSERT_TRUE(wait_until([] { return run_with_event_loop({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"}).output.find("window id") != std::string::npos; }));
  GalleryState state;
  auto view = open_gallery(state, 900, 600);
  ASSERT_NE(view, nullptr);
  view->activateWindow();
  ASSERT_TRUE(wait_until([&] { return view->isActiveWindow(); }));
  ASSERT_TRUE(settle(*view));

  const QPoint start = view->mapToGlobal(at(Vec2{state.title_bar.center().x + 150, state.title_bar.center().y}));
  const QPoint before = view->window()->frameGeometry().topLeft();
  ASSERT_TRUE(xdotool({"mousemove", std::to_string(start.x()), std::to_string(start.y())}));
  PrimaryButtonHeld move_press;
  ASSERT_TRUE(move_press.pressed());
  ASSERT_TRUE(xdotool({"mousemove", std::to_string(start.x() + 12), std::to_string(start.y() + 8)}));
  ASSERT_TRUE(wait_until([&] { return state.move_started; }));
  // A pointer motion that reaches the window before the window manager took over cancels the
  // move, so the pointer moves on only once the window manager holds it.
  ASSERT_TRUE(wait_until(pointer_grabbed, 20000));
  bool moved = false;
  for (int step = 1; step <= 10 && !moved; ++step) {
    ASSERT_TRUE(xdotool({"mousemove", std::to_string(start.x() + 12 + 16 * step), std::to_string(start.y() + 8 + 9 * step)}));
    moved = wait_until([&] { return x_position(view->winId()).value_or(before).x() > before.x() + 40; }, 1000);
  }
  ASSERT_TRUE(move_press.release());
  EXPECT_TRUE(moved);
  const QPoint server = x_position(view->winId()).value_or(before);
  // Once the move ends the window manager reports the new place and Qt's geometry follows.
  EXPECT_TRUE(wait_until([&] { return view->window()->frameGeometry().topLeft() == server; }));
  const QPoint after = view->window()->frameGeometry().topLeft();
  EXPECT_GT(after.x(), before.x() + 40) << before.x() << " -> " << after.x();
  EXPECT_GT(after.y(), before.y() + 20) << before.y() << " -> " << after.y();
  ASSERT_TRUE(settle(*view));

  const int width_before = view->width();
  const QPoint edge = view->mapToGlobal(QPoint(view->width() - 3, view->height() / 2));
  ASSERT_TRUE(xdotool({"mousemove", std::to_string(edge.x()), std::to_string(edge.y())}));
  PrimaryButtonHeld resize_press;
  ASSERT_TRUE(resize_press.pressed());
  ASSERT_TRUE(wait_until([&] { return state.resize_started; }));
  ASSERT_TRUE(wait_until(pointer_grabbed, 20000));
  bool resized = false;
  for (int step = 1; step <= 10 && !resized; ++step) {
    ASSERT_TRUE(xdotool({"mousemove", std::to_string(edge.x() + 15 * step), std::to_string(edge.y())}));
    resized = wait_until([&] { return view->width() > width_before + 40; }, 1000);
  }
  ASSERT_TRUE(resize_press.release());
  EXPECT_TRUE(resized) << width_before << " -> " << view->width();
}

}  // namespace
}  // namespace korvane::platform::testing
