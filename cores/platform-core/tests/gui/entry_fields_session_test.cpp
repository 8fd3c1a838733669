// The entry fields in a real window driven by real key and pointer events: a search field typed
// into, cleared with Escape and brought back with Ctrl+Z; a password typed, revealed and hidden
// again; a select opened, filtered and picked with the arrow keys. Screenshots are kept for review.
#include "support/test_scene.hpp"

#include "components/search_field/widget.hpp"
#include "components/select/widget.hpp"
#include "components/text_field/widget.hpp"
#include "fonts/install.hpp"
#include "testing/pointer.hpp"
#include "theme/theme.hpp"

#include <QDir>
#include <QImage>

#include <thread>

#include <gtest/gtest.h>

namespace korvane::platform::testing {
namespace {

using namespace orvex;

// Two sessions drive the same three fields, one with events made by QTest and one with keys and
// clicks sent through the X server. Fields draws from a FieldsState that the test owns; the
// widgets edit its strings and its choice, and each frame records where the fields are. The test
// clicks at those rectangles, waits for the state to show the result, and settles before the next
// step that depends on the layout or the focus. The state must outlive the view, which reaches it
// by reference.
constexpr const char* kCanary = "canary-Pa55w0rd";

// Shared by the app and the test. The rectangles and revealed are written again on each pass;
// frame_work is set by the test before the window opens.
struct FieldsState {
  std::string query;
  std::string password;
  std::string vendor_query;
  std::optional<std::size_t> vendor;
  Rect search, password_field, select;
  bool revealed = false;
  // A busy program: every frame takes this long, so quick keys pile up between frames.
  std::chrono::milliseconds frame_work{0};
};

class Fields final : public App {
 public:
  Fields(FieldsState& state, fonts::UiFonts fonts) : state_(state), fonts_(std::move(fonts)) {}

  void update(Ui& ui) override {
    // Sleeps in the first pass only, so a frame that needs several passes still costs frame_work
    // once.
    if (state_.frame_work.count() > 0 && ui.ctx().pass_index() == 0) std::this_thread::sleep_for(state_.frame_work);
    Theme theme = Theme::dark_theme();
    theme.reduced_motion = true;
    theme::install_for_frame(theme, ui);
    ui.painter().rect_filled(ui.max_rect(), {}, theme.background);
    // Leaves a margin of 24 at the left, top and right, but lets the body run down to the window's
    // bottom edge.
    Ui body = ui.new_child(UiBuilder{}.with_max_rect(Rect{{24, 24}, {ui.max_rect().right() - 24, ui.max_rect().bottom()}}));
    body.set_item_spacing({8, 16});
    // The string itself is bound to the field. Nothing else in update changes it, so what the test
    // reads in state.query is what the field wrote.
    state_.search = search_field::show(body, SearchField{.text = state_.query, .id = Id::from_name("packets"),
                                                         .hint = "Filter packets", .clear_label = "Clear search",
                                                         .badge = "/"}).response.rect;
    const Response password = text_field::show(body, TextField{.text = state_.password, .id = Id::from_name("rtsp-auth-pass"),
                                                               .hint = "Password", .show_label = "Show secret",
                                                               .hide_label = "Hide secret", .secret = true, .icon = 79});
    state_.password_field = password.rect;
    // The id has to be built from the body's id and the same name as the field above; with another
    // name this would ask about a different field.
    state_.revealed = text_field::secret_revealed(ui.ctx(), body.id().with(Id::from_name("rtsp-auth-pass")));
    state_.select = select::show(body, Select{.id = Id::from_name("rtsp-wall-vendor-select"),
                                              .search = SelectSearch{.query = state_.vendor_query, .hint = "Search vendors"}},
                                 state_.vendor, vendors_).rect;
  }

 private:
  FieldsState& state_;
  fonts::UiFonts fonts_;
  // state.vendor is a place in this list, so the order matters to the test: Hikvision is 1. Entry
  // 2 also matches "hik" but is disabled.
  std::vector<SelectItem> vendors_ = {
      {.label = "Axis"},
      {.detail = "/Streaming/Channels/101", .label = "Hikvision"},
      {.label = "Hikvision (legacy)", .enabled = false},
      {.detail = "/cam/realmonitor", .label = "Dahua"},
  };
};

// Returns null if the window is not exposed or draws no frame in time; otherwise the fields'
// rectangles are known when it returns.
std::unique_ptr<GlView> open_fields(FieldsState& state) {
  WindowOptions options;
  options.title = "Korvane entry fields";
  options.inner_size = {640, 480};
  auto view = std::make_unique<GlView>(options, [&state](Context& context, WindowServices& window) -> std::unique_ptr<App> {
    fonts::FontAtlasOptions atlas;
    atlas.screen_scale = window.screen_scale();
    auto built = fonts::install(context, atlas);
    if (!built.ok()) return nullptr;
    return std::make_unique<Fields>(state, std::move(*built));
  });
  view->show();
  if (!QTest::qWaitForWindowExposed(view.get())) return nullptr;
  if (!wait_until([&] { return view->frames_drawn() > 0; })) return nullptr;
  return view;
}

QPoint at(Vec2 p) { return QPoint(int(p.x), int(p.y)); }

// The name has to begin with a slash, because it is joined to the folder as it stands.
void save(GlView& view, const char* name) {
  QDir().mkpath(KORVANE_ARTEFACT_DIR);
  view.grabFramebuffer().save(QString(KORVANE_ARTEFACT_DIR) + name);
}

TEST(EntryFieldsSession, SearchPasswordAndSelect) {
  FieldsState state;
  auto view = open_fields(state);
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(settle(*view));

  QTest::mouseClick(view.get(), Qt::LeftButton, Qt::NoModifier, at(state.search.center()));
  // Lets the click give the field its focus before any key arrives.
  ASSERT_TRUE(settle(*view));
  QTest::keyClicks(view.get(), "rtcp");
  ASSERT_TRUE(wait_until([&] { return state.query == "rtcp"; })) << state.query << " " << state.search.left() << "," << state.search.top();
  ASSERT_TRUE(settle(*view));
  save(*view, "/fields-search-typed.png");
  QTest::keyClick(view.get(), Qt::Key_Escape);
  ASSERT_TRUE(wait_until([&] { return state.query.empty(); }));
  ASSERT_TRUE(settle(*view));
  // Clearing with Escape has to be a step that undo can take back, not a reset that loses the
  // text.
  QTest::keyClick(view.get(), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_TRUE(wait_until([&] { return state.query == "rtcp"; })) << state.query;

  QTest::mouseClick(view.get(), Qt::LeftButton, Qt::NoModifier, at(state.password_field.center()));
  ASSERT_TRUE(settle(*view));
  QTest::keyClicks(view.get(), kCanary);
  ASSERT_TRUE(wait_until([&] { return state.password == kCanary; }));
  ASSERT_TRUE(settle(*view));
  save(*view, "/fields-password-hidden.png");
  // Lies outside the recorded rectangle, which by these numbers ends 26 before the field's outer
  // end.
  const Vec2 eye{state.password_field.right() + 12, state.password_field.center().y};  // 14 in from the field's end
  QTest::mouseClick(view.get(), Qt::LeftButton, Qt::NoModifier, at(eye));
  ASSERT_TRUE(wait_until([&] { return state.revealed; }));
  ASSERT_TRUE(settle(*view));
  save(*view, "/fields-password-shown.png");
  QTest::mouseClick(view.get(), Qt::LeftButton, Qt::NoModifier, at(eye));
  ASSERT_TRUE(wait_until([&] { return !state.revealed; }));

  QTest::mouseClick(view.get(), Qt::LeftButton, Qt::NoModifier, at(state.select.center()));
  ASSERT_TRUE(settle(*view));
  QTest::keyClicks(view.get(), "hik");
  ASSERT_TRUE(wait_until([&] { return state.vendor_query == "hik"; })) << state.vendor_query;
  // The filter leaves entries 1 and 2, and the first Down picks Hikvision. The result is 1 because
  // it counts in the full list, not the filtered one, where it would be 0.
  QTest::keyClick(view.get(), Qt::Key_Down);
  EXPECT_TRUE(wait_until([&] { return state.vendor == 1u; }));
  ASSERT_TRUE(settle(*view));
  save(*view, "/fields-select-open.png");
  // More than one Escape, since the first may be used up on the query or the popup. The check
  // below holds that none of them undoes the pick.
  QTest::keyClick(view.get(), Qt::Key_Escape);
  QTest::keyClick(view.get(), Qt::Key_Escape);
  QTest::keyClick(view.get(), Qt::Key_Escape);
  ASSERT_TRUE(settle(*view));
  EXPECT_EQ(state.vendor, 1u);
}

// Puts the program's name in front of the arguments and reports success only for exit status 0,
// with a limit of 30 seconds. The event loop runs meanwhile, so the window can take in the input
// being sent.
bool xdotool_run(std::vector<std::string> args) {
  args.insert(args.begin(), "xdotool");
  return run_with_event_loop(args, std::chrono::seconds(30)).status == 0;
}

// Keys typed by the X server 20 ms apart, as a quick typist does, reach the field one and all,
// also when a busy program draws a frame only every 70 ms and the keys pile up between frames;
// Ctrl+A after a click into the field that already edits selects the whole text.
TEST(EntryFieldsSession, QuickRealTypingKeepsEveryCharacter) {
  // Each pace gets a new state and a new window, so no text or focus is left over. At 70 ms a
  // frame, three or four keys arrive between two frames.
  for (const int work_ms : {0, 70}) {
    FieldsState state;
    state.frame_work = std::chrono::milliseconds(work_ms);
    auto view = open_fields(state);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(settle(*view));
    const std::string window = std::to_string(view->winId());
    // The real pointer moves in screen coordinates, so the window position is mapped to global
    // first. The result tells whether the click was sent, not whether the field took it.
    const auto click_at = [&](Vec2 p) {
      const QPoint global = view->mapToGlobal(at(p));
      korvane::testing::move_pointer(global.x(), global.y());
      return xdotool_run({"click", "1"});
    };
    // Keys from the X server go to the window that has the focus, so it is set, and waited for,
    // before any typing.
    ASSERT_TRUE(xdotool_run({"windowfocus", "--sync", window}));
    ASSERT_TRUE(click_at(state.password_field.center()));
    ASSERT_TRUE(settle(*view));
    const std::string typed = "rtsp://cam.lan:554/Streaming/Pa55w0rd";
    ASSERT_TRUE(xdotool_run({"type", "--delay", "20", typed}));
    // Compares the whole text, so a lost, doubled or swapped character fails.
    EXPECT_TRUE(wait_until([&] { return state.password == typed; }, 3000)) << work_ms << " " << state.password;
    ASSERT_TRUE(settle(*view));
    ASSERT_TRUE(click_at(state.password_field.center()));
    ASSERT_TRUE(settle(*view));
    ASSERT_TRUE(xdotool_run({"key", "ctrl+a"}));
    ASSERT_TRUE(settle(*view));
    // Typing over a full selection leaves just "x"; had Ctrl+A selected less, some of the old text
    // would remain beside it.
    ASSERT_TRUE(xdotool_run({"type", "--delay", "20", "x"}));
    EXPECT_TRUE(wait_until([&] { return state.password == "x"; }, 3000)) << work_ms << " " << state.password;
  }
}

}  // namespace
}  // namespace korvane::platform::testing
