// Qt's codes in the toolkit's terms, and the toolkit's requests in Qt's.
#include "accessibility/access_interfaces.hpp"
#include "appearance/color_scheme.hpp"
#include "input/qt_keys.hpp"
#include "runner/window_output.hpp"

#include <gtest/gtest.h>

namespace korvane::platform {
namespace {

using orvex::Key;

// Several Qt codes may fold into one key: Return and Enter both give Enter, and Backtab gives Tab,
// so the backwards direction has to come from the Shift modifier. Codes without a counterpart,
// such as F13 or the Shift key itself, give no key instead of a nearby one.
TEST(QtKeys, Table) {
  const std::pair<int, std::optional<Key>> cases[] = {
      {Qt::Key_A, Key::A},           {Qt::Key_Z, Key::Z},           {Qt::Key_0, Key::Num0},
      {Qt::Key_9, Key::Num9},        {Qt::Key_F1, Key::F1},         {Qt::Key_F12, Key::F12},
      {Qt::Key_Tab, Key::Tab},       {Qt::Key_Backtab, Key::Tab},   {Qt::Key_Return, Key::Enter},
      {Qt::Key_Enter, Key::Enter},   {Qt::Key_Escape, Key::Escape}, {Qt::Key_Space, Key::Space},
      {Qt::Key_Down, Key::ArrowDown}, {Qt::Key_PageUp, Key::PageUp}, {Qt::Key_Delete, Key::Delete},
      {Qt::Key_Bar, Key::Pipe},      {Qt::Key_Question, Key::Questionmark},
      {Qt::Key_F13, std::nullopt},   {Qt::Key_Eacute, std::nullopt}, {Qt::Key_Shift, std::nullopt},
  };
  for (const auto& [qt_key, key] : cases) EXPECT_EQ(key_from_qt(qt_key), key) << qt_key;
}

// One Qt Control flag sets both ctrl and command, so shortcuts written against either respond to
// it, while mac_cmd stays false.
TEST(QtKeys, CtrlIsTheCommandKey) {
  const orvex::Modifiers ctrl_shift = modifiers_from_qt(Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_TRUE(ctrl_shift.ctrl);
  EXPECT_TRUE(ctrl_shift.command);
  EXPECT_TRUE(ctrl_shift.shift);
  EXPECT_FALSE(ctrl_shift.alt);
  EXPECT_FALSE(ctrl_shift.mac_cmd);
  // Meta is dropped entirely: any() is false, so a key pressed with it looks unmodified.
  const orvex::Modifiers meta = modifiers_from_qt(Qt::MetaModifier);
  EXPECT_FALSE(meta.any());
  // Comparing the whole struct also proves that Alt sets no other flag.
  EXPECT_EQ(modifiers_from_qt(Qt::AltModifier), (orvex::Modifiers{.alt = true}));
}

// Of the values tried only 2 gives light; 0 and the out-of-range 3 fall back to dark just as 1
// gives it.
TEST(PortalScheme, UnknownIsDark) {
  EXPECT_EQ(color_scheme_from_portal(0), ColorScheme::dark);
  EXPECT_EQ(color_scheme_from_portal(1), ColorScheme::dark);
  EXPECT_EQ(color_scheme_from_portal(2), ColorScheme::light);
  EXPECT_EQ(color_scheme_from_portal(3), ColorScheme::dark);
}

// The two diagonals are easy to swap: Qt's SizeFDiagCursor runs from top left to bottom right,
// SizeBDiagCursor from top right to bottom left.
TEST(WindowOutput, Cursors) {
  using orvex::CursorIcon;
  EXPECT_EQ(qt_cursor(CursorIcon::standard), Qt::ArrowCursor);
  EXPECT_EQ(qt_cursor(CursorIcon::pointing_hand), Qt::PointingHandCursor);
  EXPECT_EQ(qt_cursor(CursorIcon::text), Qt::IBeamCursor);
  EXPECT_EQ(qt_cursor(CursorIcon::resize_nw_se), Qt::SizeFDiagCursor);
  EXPECT_EQ(qt_cursor(CursorIcon::resize_ne_sw), Qt::SizeBDiagCursor);
  EXPECT_EQ(qt_cursor(CursorIcon::not_allowed), Qt::ForbiddenCursor);
}

// Edges are bits that combine, so a corner is two of them and must come back as two Qt flags; 0
// gives the empty set.
TEST(WindowOutput, ResizeEdges) {
  namespace edge = orvex::resize_edge;
  EXPECT_EQ(qt_edges(0), Qt::Edges());
  EXPECT_EQ(qt_edges(edge::left), Qt::Edges(Qt::LeftEdge));
  EXPECT_EQ(qt_edges(edge::right | edge::bottom), Qt::RightEdge | Qt::BottomEdge);
  EXPECT_EQ(qt_edges(edge::top | edge::left), Qt::TopEdge | Qt::LeftEdge);
}

TEST(AccessibleNodes, RolesAndStates) {
  orvex::AccessNode button;
  button.role = orvex::AccessRole::button;
  EXPECT_EQ(qt_role(button), QAccessible::Button);
  EXPECT_FALSE(qt_state(button).checkable);

  // The presence of toggled, not its value, is what makes a button checkable; the plain button
  // above leaves it unset and is not.
  orvex::AccessNode toggle = button;
  toggle.toggled = true;
  // The actions are bits in one byte. Being focusable goes with the focus action, while being
  // focused is a field of its own.
  toggle.actions = std::uint8_t(orvex::AccessAction::focus) | std::uint8_t(orvex::AccessAction::click);
  toggle.focused = true;
  const QAccessible::State on = qt_state(toggle);
  EXPECT_TRUE(on.checkable);
  EXPECT_TRUE(on.checked);
  EXPECT_TRUE(on.pressed);
  EXPECT_TRUE(on.focusable);
  EXPECT_TRUE(on.focused);

  // False is still a set value, so the button stays checkable but is neither checked nor pressed.
  toggle.toggled = false;
  toggle.disabled = true;
  const QAccessible::State off = qt_state(toggle);
  EXPECT_TRUE(off.checkable);
  EXPECT_FALSE(off.checked);
  EXPECT_FALSE(off.pressed);
  EXPECT_TRUE(off.disabled);

  // The same toggled value reads differently by role: a button that is on reports checked and
  // pressed, a radio button only checked.
  orvex::AccessNode radio;
  radio.role = orvex::AccessRole::radio_button;
  radio.toggled = true;
  EXPECT_EQ(qt_role(radio), QAccessible::RadioButton);
  EXPECT_TRUE(qt_state(radio).checked);
  EXPECT_FALSE(qt_state(radio).pressed);

  const std::pair<orvex::AccessRole, QAccessible::Role> roles[] = {
      {orvex::AccessRole::label, QAccessible::StaticText},
      {orvex::AccessRole::combo_box, QAccessible::ComboBox},
      {orvex::AccessRole::text_input, QAccessible::EditableText},
      {orvex::AccessRole::progress_indicator, QAccessible::ProgressBar},
      {orvex::AccessRole::group, QAccessible::Grouping},
      {orvex::AccessRole::slider, QAccessible::Slider},
      {orvex::AccessRole::chart, QAccessible::Chart},
      {orvex::AccessRole::dialog, QAccessible::Dialog},
  };
  for (const auto& [role, qt] : roles) {
    orvex::AccessNode node;
    node.role = role;
    // The role is cast to int because a scoped enum has no stream output; the number identifies
    // the failing row.
    EXPECT_EQ(qt_role(node), qt) << int(role);
  }
}

}  // namespace
}  // namespace korvane::platform
