// What a screen reader hears of the real program under Xvfb: it listens to every object event
// from the start while a camera on a refused port fails and retries on the wall, a notice
// comes and a filter is typed into. Each change reaches it as an event of the object's kind (a
// label's new text, a field's typed characters), the search field's text reads back like every
// other field's, and the program prints no accessibility warning all along.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "i18n/catalog.hpp"
#include "services/i18n/app_catalog.hpp"
#include "support/atspi_listener.hpp"
#include "support/program.hpp"
#include "testing/rtsp_camera.hpp"

namespace korvane::program {
namespace {

using namespace gui_testing;
using platform::testing::AtspiListener;
using namespace std::chrono_literals;

constexpr const char* kFilter = "Filter seq, SSRC, PT, warning...";

TEST(AccessibilityEvents, NoticesFailingCameraAndTypingAreHeardWithoutWarnings) {
  const std::uint16_t closed = korvane::testing::closed_loopback_port();
  ASSERT_NE(closed, 0);
  const std::string camera_url = "rtsp://127.0.0.1:" + std::to_string(closed) + "/x";
  Program program{Program::PrintsToTest{},
                  Program::Preferences{R"({"schema_version": 2, "saved_cameras": [{"id": "cam-porch", "name": "Porch",
                      "sanitized_url": ")" + camera_url + R"(", "username": "", "transport": "tcp", "vendor": null}]})"}};
  const std::string window = program.window_id();
  ASSERT_FALSE(window.empty());
  AtspiListener reader(program.pid(), {"object:"});
  ASSERT_TRUE(reader.listening());
  const orvex::i18n::Catalog texts = services::i18n::app_catalog(orvex::i18n::Language::English);

  // The camera on the wall: its tile's text is read once, then it changes as the camera fails.
  ASSERT_TRUE(enter_studio(program));
  ASSERT_TRUE(click_on(program, "radio button|Live Wall|"));
  ASSERT_TRUE(shows(program, "label|STANDBY: "));
  // The tile's Watch, right of the dock's saved camera that has one too.
  const auto watches = program.rects_of_each("push button|Watch||enabled", 2);
  ASSERT_EQ(watches.size(), 2u) << program.tree();
  click(std::max(watches[0], watches[1], [](const ScreenRect& a, const ScreenRect& b) { return a.x < b.x; }));
  const std::string refused(texts.lookup("wall.reason_refused"));
  const auto tile = reader.wait_for({"object:text-changed:insert|label|", refused}, 120s);
  ASSERT_TRUE(tile) << reader.heard() << program.tree();

  // A notice in the status bar: its new text and its new name.
  ASSERT_TRUE(click_on(program, "push button|File|"));
  ASSERT_TRUE(click_on(program, "|Load Example Trace|"));
  EXPECT_TRUE(reader.wait_for({"object:text-changed:insert|label|", "Example trace loaded \u2014 "}, 60s)) << reader.heard();
  EXPECT_TRUE(reader.heard().find("object:property-change:accessible-name|label|Example trace loaded \u2014 ") !=
              std::string::npos)
      << reader.heard();

  // The Wire filter: what is typed is heard as it is typed and reads back from the field.
  ASSERT_TRUE(click_on(program, "radio button|Wire & RTP|"));
  ASSERT_TRUE(click_on(program, std::string("text|") + kFilter + "||"));
  const std::size_t before_typing = reader.heard().size();
  type_text(window, "ssrc 7");
  EXPECT_TRUE(shows(program, std::string("text|") + kFilter + "|ssrc 7|"));
  EXPECT_TRUE(reader.wait_for_inserted("text", "ssrc 7", before_typing, 120s)) << reader.heard();
  screenshot("accessibility-events-wire-filter.png");

  // The camera is still retrying: its tile keeps changing until the program is quit.
  ASSERT_TRUE(click_on(program, "radio button|Live Wall|"));
  EXPECT_TRUE(reader.wait_for({"object:text-changed:insert|label|", refused}, 120s)) << reader.heard();
  ASSERT_TRUE(click_on(program, "push button|File|"));
  ASSERT_TRUE(click_on(program, "push button|Quit|"));
  const std::string printed = program.output_until_exit(60s);
  EXPECT_EQ(printed.find("qt.accessibility"), std::string::npos) << printed;
  EXPECT_EQ(printed.find("ValueChanged"), std::string::npos) << printed;
}

}  // namespace
}  // namespace korvane::program
