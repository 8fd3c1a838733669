// A modal dialog and a data table in a real window driven by real pointer and key events: the
// packet table sorted by a header click, a row picked and moved with Arrow Down; a 552-wide
// dialog over the table opened with a button and closed by Escape, by a click on the scrim and
// by its close button. Screenshots of both themes are kept for review.
#include "support/test_scene.hpp"

#include "components/button/button.hpp"
#include "components/data_table/rows.hpp"
#include "components/data_table/widget.hpp"
#include "components/label/label.hpp"
#include "components/modal/widget.hpp"
#include "components/select/widget.hpp"
#include "fonts/install.hpp"
#include "theme/theme.hpp"

#include <QDir>
#include <QColor>
#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include <gtest/gtest.h>

namespace korvane::platform::testing {
namespace {

using namespace orvex;

// The test and the app talk through one SessionState: Session draws each frame from it and writes
// back the rectangles and results, and the test reads those to aim its pointer and to know when an
// event has taken effect. open_session builds the window and hands the state by reference to the
// Session inside it, so the state has to outlive the view. Each step sends an event through QTest,
// waits for a field to change, then settles before using a rectangle again. make_packets and
// sort_packets give the table fixed data, so row positions are the same on each run.
struct Packet {
  std::size_t number = 0;
  double offset_ms = 0.0;
  unsigned sequence = 0;
  unsigned size = 0;
  bool marker = false;
  std::string note;
};

// Lives outside Session so that the test can read it while the window runs. The rectangles are
// those of the latest pass drawn and are empty before the first. selected and double_clicked are
// positions in packets as now ordered, not values of Packet::number.
struct SessionState {
  bool light = false;
  bool dialog_open = false;
  std::vector<Packet> packets;
  std::optional<ColumnSort> sort;
  std::optional<std::size_t> selected;
  std::optional<std::size_t> double_clicked;
  std::string vendor_query;
  std::optional<std::size_t> vendor;
  Rect open_button, table, card, save_button;
  std::size_t first_visible = 0, end_visible = 0;
  int closes = 0;
};

// The same 400 packets each time. Sequence numbers run from 61000 to 61399, below the 65536 wrap.
// Sizes look shuffled: i = 0, 1, 2 give 12, 931 and 450, and since 7919 and 1400 share no factor,
// no size repeats within the 400, so a sort by size has one right order. Gaps fall on i = 5, 42,
// 79 and so on.
std::vector<Packet> make_packets() {
  std::vector<Packet> packets;
  for (std::size_t i = 0; i < 400; ++i) {
    Packet p;
    p.number = i + 1;
    p.offset_ms = double(i) * 33.37;
    p.sequence = unsigned(61000 + i) % 65536;
    p.size = unsigned((i * 7919) % 1400 + 12);
    p.marker = i % 3 == 0;
    p.note = i % 37 == 5 ? "sequence gap: 2 packets missing" : "in order";
    packets.push_back(std::move(p));
  }
  return packets;
}

// Orders the packets in place by the clicked column, whose number is its place in the columns list
// of table(). Column 0 and any number without a case fall back to the packet number. Keys become
// double so that one comparison serves both integer and fractional columns.
void sort_packets(std::vector<Packet>& packets, ColumnSort sort) {
  auto key = [&](const Packet& p) -> double {
    switch (sort.column) {
      case 1: return p.offset_ms;
      case 2: return double(p.sequence);
      case 3: return double(p.size);
      default: return double(p.number);
    }
  };
  // Descending has its own strict comparison instead of reversing the ascending result, so packets
  // with equal keys keep their earlier order in both directions.
  std::stable_sort(packets.begin(), packets.end(), [&](const Packet& a, const Packet& b) {
    return sort.direction == SortDirection::Ascending ? key(a) < key(b) : key(a) > key(b);
  });
}

// Holds the state by reference and keeps no copy of it, so a change made by the test or by a
// widget shows in the next pass.
class Session final : public App {
 public:
  Session(SessionState& state, fonts::UiFonts fonts) : state_(state), fonts_(std::move(fonts)) {}

  // Each pass draws the whole window again: background, button, table, then the dialog. The dialog
  // comes after the click check, so the pass that sees the click already shows it.
  void update(Ui& ui) override {
    Theme theme = state_.light ? Theme::light_theme() : Theme::dark_theme();
    // Has to be set before install_for_frame, which is where the theme is handed over for this
    // frame.
    theme.reduced_motion = true;
    theme::install_for_frame(theme, ui);
    ui.painter().rect_filled(ui.max_rect(), {}, theme.background);
    Ui page = ui.new_child(UiBuilder{}.with_max_rect(ui.max_rect().shrink(24)));
    page.set_item_spacing({8, 12});
    const Response open = button::show(page, Button{.label = "Preferences…", .tone = ButtonTone::Primary});
    state_.open_button = open.rect;
    // A frame can run more than one pass over the same input, so the click is acted on in the
    // first pass alone.
    if (open.clicked() && ui.ctx().pass_index() == 0) state_.dialog_open = true;
    table(page);
    if (state_.dialog_open) dialog(ui.ctx());
  }

 private:
  // Passes the selection and sort order in through the options and takes changes back from the
  // response, so SessionState stays the one record of both.
  void table(Ui& page) {
    DataTable options{.selected_row = state_.selected,
                      .row_height = 26.0f,
                      .sort = state_.sort,
                      .id = Id::from_name("rtsp-rtp-datatable"),
                      .columns = {{"#", ColumnWidth::fixed(68), true, ColumnAlign::Right},
                                  {"Offset", ColumnWidth::fixed(96), true, ColumnAlign::Right},
                                  {"Seq", ColumnWidth::fixed(74), true, ColumnAlign::Right},
                                  {"Size", ColumnWidth::fixed(82), true, ColumnAlign::Right},
                                  {"M", ColumnWidth::fixed(42), false, ColumnAlign::Center},
                                  {"Continuity", ColumnWidth::flexible(1, 120), false, ColumnAlign::Left}},
                      .empty_title = "No packets",
                      .empty_description = "Run a probe to capture RTP packets.",
                      .load_more_threshold = 120,
                      .height = 420.0f,
                      .striped = true,
                      .solid_scroll_bar = true};
    const auto& packets = state_.packets;
    // Taken before the table is shown, because showing it moves the cursor; it becomes the top
    // left corner of state_.table below.
    const Vec2 origin = page.cursor();
    const DataTableResponse response = data_table::show(page, options, packets.size(), [&](TableRow& row, std::size_t i) {
      const Packet& p = packets[i];
      // Ample for this data: the last offset, 399 × 33.37, prints as "13314.63 ms", 11 characters.
      // snprintf would cut a longer text instead of overrunning the buffer.
      char offset[32];
      std::snprintf(offset, sizeof offset, "%.2f ms", p.offset_ms);
      data_table::mono_cell(row, std::to_string(p.number));
      data_table::mono_cell(row, offset);
      data_table::mono_cell(row, std::to_string(p.sequence));
      data_table::text_cell(row, std::to_string(p.size) + " B");
      data_table::text_cell(row, p.marker ? "M" : "");
      // Compares with the exact text written by make_packets. If the wording changes in one place
      // only, the rows in order turn into warning badges.
      if (p.note == "in order") {
        data_table::muted_cell(row, p.note);
      } else {
        data_table::badge_cell(row, p.note, Tone::warning);
      }
    });
    // From the cursor before the table to the far corner of what the page holds by now. The table
    // is the last thing put on the page, so that corner closes its rectangle; a widget added below
    // it before this line would stretch it.
    state_.table = Rect{origin, page.min_rect().max};
    state_.first_visible = response.first_visible_row;
    state_.end_visible = response.end_visible_row;
    // Sorting waits until show has returned, because the row callback reads packets by index and
    // must not see the order change half way through. The rows of this pass therefore still have
    // the old order.
    if (response.sort_request) {
      state_.sort = response.sort_request;
      sort_packets(state_.packets, *state_.sort);
    }
    if (response.clicked_row) state_.selected = response.clicked_row;
    if (response.double_clicked_row) state_.double_clicked = response.double_clicked_row;
  }

  // Shows the modal on the context rather than inside the page, with one callback for the body and
  // one for the footer, then records the card's rectangle and whether it was closed.
  void dialog(Context& ctx) {
    const Modal options{.id = Id::from_name("preferences-dialog"),
                        .title = "Preferences",
                        .close_label = "Close",
                        .subtitle = "Probe, display and capture settings",
                        .width = 552.0f,
                        .icon = 195,
                        .tone = 1,
                        .show_close = true,
                        .close_on_scrim_click = true,
                        .close_on_escape = true,
                        .measure_first_frame = true};
    const ModalResponse response = modal::show(
        ctx, options,
        [&](Ui& body) {
          const Theme theme = theme::for_ui(body);
          label::show(body, "Camera vendor", FontId::proportional(12.5f), theme.text_muted);
          select::show(body, Select{.width = 260.0f, .id = Id::from_name("vendor"),
                                    .search = SelectSearch{.query = state_.vendor_query, .hint = "Search vendors"}},
                       state_.vendor, vendors_);
          label::show(body,
                      "Probes connect with the transport chosen here. In auto-dual mode a TCP leg runs first, "
                      "then a UDP leg, and the two are compared.",
                      FontId::proportional(12.5f), theme.text);
        },
        [&](Ui& footer) {
          // Laid out from the right, so Save, added first, stands at the right end and Cancel to
          // its left.
          footer.scope(UiBuilder{}.with_direction(Direction::right_to_left), [&](Ui& row) {
            state_.save_button = button::show(row, Button{.label = "Save", .tone = ButtonTone::Primary}).rect;
            button::show(row, Button{.label = "Cancel"});
          });
        });
    state_.card = response.rect;
    // Limited to the first pass so that one close adds one to closes; the test compares the exact
    // count after each way of closing.
    if (response.closed && ctx.pass_index() == 0) {
      state_.dialog_open = false;
      ++state_.closes;
    }
  }

  SessionState& state_;
  fonts::UiFonts fonts_;
  std::vector<SelectItem> vendors_ = {{.label = "Axis"}, {.detail = "/Streaming/Channels/101", .label = "Hikvision"},
                                      {.label = "Dahua"}};
};

// Returns a view that has drawn at least one frame, so the rectangles in the state are filled in,
// or null if the window was not exposed or drew nothing in time. The factory captures the state by
// reference; the test declares the state before the view, so it is destroyed after it.
std::unique_ptr<GlView> open_session(SessionState& state) {
  WindowOptions options;
  options.title = "Korvane dialog and table";
  options.inner_size = {1100, 640};
  auto view = std::make_unique<GlView>(options, [&state](Context& context, WindowServices& window) -> std::unique_ptr<App> {
    fonts::FontAtlasOptions atlas;
    atlas.screen_scale = window.screen_scale();
    auto built = fonts::install(context, atlas);
    // Without fonts there is no app to run, so the factory gives back null instead of a Session.
    if (!built.ok()) return nullptr;
    return std::make_unique<Session>(state, std::move(*built));
  });
  view->show();
  if (!QTest::qWaitForWindowExposed(view.get())) return nullptr;
  if (!wait_until([&] { return view->frames_drawn() > 0; })) return nullptr;
  return view;
}

// Cuts the fraction off instead of rounding, so a centre at 41.9 becomes 41, which is still inside
// the widget.
QPoint at(Vec2 p) { return QPoint(int(p.x), int(p.y)); }

// Creates the folder if it is not there yet and replaces a picture of the same name. The outcome
// of the write is not checked, since the pictures are for people and no assertion reads them.
void save(GlView& view, const std::string& name) {
  QDir().mkpath(KORVANE_ARTEFACT_DIR);
  view.grabFramebuffer().save(QString(KORVANE_ARTEFACT_DIR) + "/" + QString::fromStdString(name));
}

// The header's "Size" cell and the first body row, from the table's layout: a 1-point frame
// edge, a 32-point header, a 1-point divider, 26-point rows.
Vec2 size_header(const SessionState& s) { return {s.table.left() + 1 + 68 + 96 + 74 + 41, s.table.top() + 17}; }
// The centre line of a row counted from the top of the view: index 2 lies 34 + 13 + 52 = 99 below
// the table's top. It equals a position in packets only while the table is not scrolled. 300 from
// the left falls in the Size column, which runs from 239 to 321.
Vec2 body_row(const SessionState& s, std::size_t visible_index) {
  return {s.table.left() + 300, s.table.top() + 34 + 13 + 26.0f * float(visible_index)};
}

// The card over the dimmed page, read from the framebuffer: the page's background under the
// black scrim at 156 (dark) or 88 (light), the card's fill inside its 1-point border, and its
// corners cut by the radius of 12.
void expect_dialog_pixels(GlView& view, const SessionState& state) {
  const Theme theme = state.light ? Theme::light_theme() : Theme::dark_theme();
  const QImage image = view.grabFramebuffer().convertToFormat(QImage::Format_RGB32);
  // Compares each channel by itself; the colours match only if red, green and blue all lie within
  // the tolerance.
  const auto near = [&image](Vec2 p, Color expected, int tolerance) {
    const QRgb got = image.pixel(int(p.x), int(p.y));
    return std::abs(qRed(got) - expected.r()) <= tolerance && std::abs(qGreen(got) - expected.g()) <= tolerance &&
           std::abs(qBlue(got) - expected.b()) <= tolerance;
  };
  const auto hex = [&image](Vec2 p) { return QColor(image.pixel(int(p.x), int(p.y))).name().toStdString(); };
  // Black laid over a colour leaves 1 - alpha of each channel. At 156 that is 99/255, so a channel
  // of 20 becomes 8; at 88 it is 167/255, so 240 becomes 157.
  const float alpha = float(modal::scrim_alpha(theme.dark)) / 255.0f;
  const Color dimmed = Color::from_rgb(std::uint8_t(std::lround(theme.background.r() * (1 - alpha))),
                                       std::uint8_t(std::lround(theme.background.g() * (1 - alpha))),
                                       std::uint8_t(std::lround(theme.background.b() * (1 - alpha))));
  // Six points in from the left and the bottom is inside the page's margin of 24, where nothing
  // but the background is drawn.
  const Vec2 page_corner{6, float(image.height() - 6)};
  EXPECT_TRUE(near(page_corner, dimmed, 3)) << hex(page_corner) << " against " << dimmed.to_hex();
  const Vec2 body{state.card.left() + 6, state.card.center().y};
  EXPECT_TRUE(near(body, theme.surface_raised, 3)) << hex(body) << " against " << theme.surface_raised.to_hex();
  // The middle of the one-point border. The tolerance is wider here because so thin a line can
  // blend with its neighbours on the pixel grid.
  const Vec2 left_edge{state.card.left() + 0.5f, state.card.center().y};
  EXPECT_TRUE(near(left_edge, theme.border, 24)) << hex(left_edge) << " against " << theme.border.to_hex();
  // The arc's centre is 12 in from both edges, so this point is 10.5 × √2, about 14.8, away from
  // it. That is beyond the radius of 12, so neither fill nor border may show here; square corners
  // would fail.
  for (const Vec2 corner : {Vec2{state.card.left() + 1.5f, state.card.top() + 1.5f},
                            Vec2{state.card.right() - 1.5f, state.card.bottom() - 1.5f}}) {
    EXPECT_FALSE(near(corner, theme.surface_raised, 12) || near(corner, theme.border, 12)) << "corner " << hex(corner);
  }
}

// Leaves the dialog open and at rest, with state.card up to date for the caller to aim at. It
// returns void because gtest's fatal assertions need that; a failure here leaves this helper only.
void open_dialog(GlView& view, SessionState& state) {
  QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, at(state.open_button.center()));
  ASSERT_TRUE(wait_until([&] { return state.dialog_open; })) << state.closes;
  // The flag is set before the card has been laid out, so the rectangle is read only after the
  // window has come to rest.
  ASSERT_TRUE(settle(view));
  ASSERT_EQ(state.card.width(), 552.0f);
}

// The parameter is true for the light theme and false for the dark one.
class DialogTableSession : public ::testing::TestWithParam<bool> {};

// One session from start to end: the steps build on each other, so closes counts up from 1 to 3
// and the row picked before the first dialog must still be selected later.
TEST_P(DialogTableSession, SortPickAndCloseTheDialogThreeWays) {
  SessionState state;
  state.light = GetParam();
  state.packets = make_packets();
  // Becomes part of the picture names, so the two runs do not overwrite each other's files.
  const std::string theme = state.light ? "light" : "dark";
  auto view = open_session(state);
  ASSERT_NE(view, nullptr);
  // Keyboard focus goes to widgets of the active window only.
  view->activateWindow();
  view->setFocus();
  ASSERT_TRUE(wait_until([&] { return view->isActiveWindow(); }));
  ASSERT_TRUE(settle(*view));
  EXPECT_EQ(state.first_visible, 0u);
  // The table is 420 high and its rows start 34 down, which leaves 386, or 14.8 rows of 26. About
  // 15 of the 400 rows should be in view.
  EXPECT_GT(state.end_visible, 10u);
  EXPECT_LT(state.end_visible, 20u);  // only the rows in view are laid out

  // Sort by size, twice: ascending, then descending.
  QTest::mouseClick(view.get(), Qt::LeftButton, Qt::NoModifier, at(size_header(state)));
  // Column 3 is Size, counted from 0. Waiting for the first order before the second click keeps
  // the two clicks from running together.
  ASSERT_TRUE(wait_until([&] { return state.sort == ColumnSort{3, SortDirection::Ascending}; }));
  QTest::mouseClick(view.get(), Qt::LeftButton, Qt::NoModifier, at(size_header(state)));
  ASSERT_TRUE(wait_until([&] { return state.sort == ColumnSort{3, SortDirection::Descending}; }));
  EXPECT_TRUE(std::is_sorted(state.packets.begin(), state.packets.end(),
                             [](const Packet& a, const Packet& b) { return a.size > b.size; }));

  // Pick the third row and step down with the keyboard.
  QTest::mouseClick(view.get(), Qt::LeftButton, Qt::NoModifier, at(body_row(state, 2)));
  ASSERT_TRUE(wait_until([&] { return state.selected == 2u; }));
  ASSERT_TRUE(settle(*view));
  // Session sets selected from clicked_row alone, so the table has to report a step with the arrow
  // key in the same way as a click.
  QTest::keyClick(view.get(), Qt::Key_Down);
  ASSERT_TRUE(wait_until([&] { return state.selected == 3u; }));
  // Two clicks in quick succession (Qt's own double-click event would add a third press).
  QTest::mouseClick(view.get(), Qt::LeftButton, Qt::NoModifier, at(body_row(state, 5)));
  QTest::mouseClick(view.get(), Qt::LeftButton, Qt::NoModifier, at(body_row(state, 5)));
  ASSERT_TRUE(wait_until([&] { return state.double_clicked == 5u; }));
  EXPECT_EQ(state.selected, 5u);
  // Takes the pointer off the rows, so that none is drawn as hovered in the picture.
  QTest::mouseMove(view.get(), at(size_header(state)));
  ASSERT_TRUE(settle(*view));
  save(*view, "table-" + theme + ".png");

  // Escape.
  open_dialog(*view, state);
  save(*view, "modal-" + theme + ".png");
  expect_dialog_pixels(*view, state);
  QTest::keyClick(view.get(), Qt::Key_Escape);
  ASSERT_TRUE(wait_until([&] { return !state.dialog_open; }));
  // Exactly one close for one key press, which also shows that further passes did not count it
  // again.
  EXPECT_EQ(state.closes, 1);
  ASSERT_TRUE(settle(*view));

  // A press and release on the scrim; a press on the card released on the scrim does nothing.
  open_dialog(*view, state);
  // Left of the card but still over the table, so a click that fell through the scrim would change
  // the selected row, which is checked below. With the card centred in the 1100-wide window, x is
  // 274 - 60 = 214.
  const Vec2 scrim{state.card.left() - 60, state.card.center().y};
  // Each step in a frame of its own, as a hand makes them.
  QTest::mousePress(view.get(), Qt::LeftButton, Qt::NoModifier, at(state.card.center()));
  ASSERT_TRUE(settle(*view));
  QTest::mouseMove(view.get(), at(scrim));
  ASSERT_TRUE(settle(*view));
  QTest::mouseRelease(view.get(), Qt::LeftButton, Qt::NoModifier, at(scrim));
  ASSERT_TRUE(settle(*view));
  EXPECT_TRUE(state.dialog_open);
  QTest::mouseClick(view.get(), Qt::LeftButton, Qt::NoModifier, at(scrim));
  ASSERT_TRUE(wait_until([&] { return !state.dialog_open; }));
  EXPECT_EQ(state.closes, 2);
  EXPECT_EQ(state.selected, 5u);  // the click on the scrim reached nothing beneath it
  ASSERT_TRUE(settle(*view));

  // The close button at the right end of the header band.
  open_dialog(*view, state);
  // A point 31 in from the card's right edge and 31 down from its top, worked out from the card
  // because the modal's response is used only for the card's rectangle and the close.
  const Vec2 close{state.card.right() - 14 - 17, state.card.top() + 14 + 17};
  QTest::mouseMove(view.get(), at(close));
  ASSERT_TRUE(settle(*view));
  save(*view, "modal-close-hover-" + theme + ".png");
  QTest::mouseClick(view.get(), Qt::LeftButton, Qt::NoModifier, at(close));
  ASSERT_TRUE(wait_until([&] { return !state.dialog_open; }));
  EXPECT_EQ(state.closes, 3);
}

// Runs the session once for each theme; the last argument turns the parameter into the end of the
// test's name.
INSTANTIATE_TEST_SUITE_P(Themes, DialogTableSession, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Light" : "Dark"; });

}  // namespace
}  // namespace korvane::platform::testing
