// What a screen reader hears of the window: it listens over AT-SPI, from another process, while
// a status line changes and fields are typed into. Every change must reach it as an event the
// object's kind carries (a label's new name and text, a field's typed characters), and Qt must
// print no accessibility warning; the search field's text reads back, the password's never does.
#include "support/atspi_listener.hpp"
#include "support/test_scene.hpp"

#include "components/search_field/widget.hpp"
#include "components/status_bar/widget.hpp"
#include "components/text_field/widget.hpp"
#include "theme/theme.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <QCoreApplication>
#include <QtGlobal>

#include <string>
#include <vector>

namespace korvane::platform::testing {
namespace {

using namespace orvex;
using namespace std::chrono_literals;

constexpr const char* kCanary = "canary-Pa55w0rd";

// Qt's own accessibility warnings, kept while the test runs and passed on as usual.
std::vector<std::string> accessibility_warnings;
QtMessageHandler previous_handler = nullptr;

void keep_accessibility_warnings(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (context.category != nullptr && std::string(context.category).starts_with("qt.accessibility")) {
    accessibility_warnings.push_back(std::string(context.category) + ": " + message.toStdString());
  }
  if (previous_handler != nullptr) previous_handler(type, context, message);
}

struct WarningWatch {
  WarningWatch() {
    accessibility_warnings.clear();
    previous_handler = qInstallMessageHandler(keep_accessibility_warnings);
  }
  ~WarningWatch() { qInstallMessageHandler(previous_handler); }
};

std::string read_tree() {
  const auto child = run_with_event_loop(
      {korvane::testing::kSystemPython, KORVANE_TEST_DIR "/tests/gui/support/atspi_tree.py", std::to_string(::getpid())});
  EXPECT_EQ(child.status, 0) << child.failure << child.errors;
  return child.output;
}

QPoint at(Vec2 p) { return QPoint(int(p.x), int(p.y)); }

TEST(AccessibilityEvents, StatusChangesAndTypingAreHeardWithoutWarnings) {
  const WarningWatch warnings;
  SceneState state;
  std::string status = "Ready";
  std::string query;
  std::string password;
  Rect search, secret;
  // Below the scene's own rows.
  state.extra = [&](Ui& ui) {
    Ui fields = ui.new_child(UiBuilder{}.with_max_rect(Rect{{16, 460}, {616, 700}}));
    fields.set_item_spacing({8, 16});
    status_bar::content(fields, StatusBar{.message = status}, theme::for_ui(fields));
    search = search_field::show(fields, SearchField{.text = query, .id = Id::from_name("packets"),
                                                    .hint = "Filter packets", .clear_label = "Clear search"})
                 .response.rect;
    secret = text_field::show(fields, TextField{.text = password, .id = Id::from_name("password"), .hint = "Password",
                                                .show_label = "Show secret", .hide_label = "Hide secret",
                                                .secret = true})
                 .rect;
  };
  auto view = open_scene_window(state);
  ASSERT_NE(view, nullptr);
  view->activateWindow();
  view->setFocus();
  ASSERT_TRUE(wait_until([&] { return view->isActiveWindow(); }));
  ASSERT_TRUE(settle(*view));

  AtspiListener reader(::getpid(), {"object:"}, [] { QCoreApplication::processEvents(QEventLoop::AllEvents, 10); });
  ASSERT_TRUE(reader.listening());
  // A client that read the tree knows its objects; their changes are sent from then on.
  const std::string first = read_tree();
  ASSERT_NE(first.find("label|Ready|Ready|"), std::string::npos) << first;
  const auto redraw = [&] {
    const auto drawn = view->frames_drawn();
    view->repaint()->request_repaint();
    return wait_until([&] { return view->frames_drawn() > drawn; });
  };

  // The status line says something new: a screen reader hears the new text and the new name.
  status = "Camera refused the connection";
  ASSERT_TRUE(redraw());
  EXPECT_TRUE(reader.wait_for({"object:text-changed:insert|label||Camera refused the connection"}, 20s))
      << reader.heard();
  EXPECT_NE(reader.heard().find("object:property-change:accessible-name|label|Camera refused the connection|"),
            std::string::npos)
      << reader.heard();

  // Typed into the search field: each character is heard, and the field reads back its text.
  QTest::mouseClick(view.get(), Qt::LeftButton, Qt::NoModifier, at(search.center()));
  ASSERT_TRUE(settle(*view));
  QTest::keyClicks(view.get(), "rtcp");
  ASSERT_TRUE(wait_until([&] { return query == "rtcp"; })) << query;
  ASSERT_TRUE(settle(*view));
  EXPECT_TRUE(reader.wait_for_inserted("text", "rtcp", 0, 20s)) << reader.heard();
  const std::string typed = read_tree();
  EXPECT_NE(typed.find("text|Filter packets|rtcp|"), std::string::npos) << typed;

  // The password: no text to read and nothing heard of it.
  QTest::mouseClick(view.get(), Qt::LeftButton, Qt::NoModifier, at(secret.center()));
  ASSERT_TRUE(settle(*view));
  QTest::keyClicks(view.get(), kCanary);
  ASSERT_TRUE(wait_until([&] { return password == kCanary; }));
  ASSERT_TRUE(settle(*view));
  const std::string after = read_tree();
  EXPECT_NE(after.find("text|Password||"), std::string::npos) << after;
  EXPECT_EQ(after.find("Pa55"), std::string::npos) << after;

  // Once more a new status, heard after all that was typed: nothing of the password before it.
  status = "Diagnosis complete";
  ASSERT_TRUE(redraw());
  EXPECT_TRUE(reader.wait_for({"object:text-changed:insert|label||Diagnosis complete"}, 20s)) << reader.heard();
  EXPECT_EQ(reader.heard().find("Pa55"), std::string::npos) << reader.heard();

  std::string printed;
  for (const std::string& warning : accessibility_warnings) printed += warning + "\n";
  EXPECT_TRUE(accessibility_warnings.empty()) << printed;
}

}  // namespace
}  // namespace korvane::platform::testing
