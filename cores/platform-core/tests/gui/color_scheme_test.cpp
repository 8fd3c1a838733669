// The desktop's colour scheme comes from the XDG desktop portal on the session bus. A stand-in
// portal answers Read and sends SettingChanged, as the real one does.
#include "support/test_scene.hpp"

#include <gtest/gtest.h>

#include <chrono>

namespace korvane::platform::testing {
namespace {

// The stand-in portal in its own process, so that its signals come from the name's owner as the
// real portal's do. Lines written to it announce a new scheme.
class FakePortal {
 public:
  explicit FakePortal(std::uint32_t scheme)
      : process_(korvane::testing::ChildProcess::start({korvane::testing::kSystemPython,
                                                        KORVANE_TEST_DIR "/tests/gui/support/fake_portal.py",
                                                        std::to_string(scheme)})) {
    // The portal owns its name once it says so.
    for (auto line = process_.read_line(kStartLimit); line; line = process_.read_line(kStartLimit)) {
      if (*line == "READY") {
        ready_ = true;
        break;
      }
    }
  }
  bool ready() const { return ready_; }
  void announce(std::uint32_t scheme) { ASSERT_TRUE(process_.write_line(std::to_string(scheme))); }

 private:
  // Python and its D-Bus bindings start slowly on a loaded machine.
  static constexpr std::chrono::seconds kStartLimit{30};
  korvane::testing::ChildProcess process_;
  bool ready_ = false;
};

TEST(ColorScheme, WithoutPortalTheSchemeIsDark) {
  SceneState state;
  auto view = open_scene_window(state);
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(settle(*view));
  EXPECT_EQ(view->color_scheme(), ColorScheme::dark);
}

TEST(ColorScheme, FollowsThePortalAndRedrawsOnChange) {
  FakePortal portal(2);
  ASSERT_TRUE(portal.ready());
  SceneState state;
  auto view = open_scene_window(state);
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(wait_until([&] { return view->color_scheme() == ColorScheme::light; }));
  ASSERT_TRUE(settle(*view));

  // A change of scheme draws a frame, so the application can follow it at once.
  auto drawn = view->frames_drawn();
  portal.announce(1);
  ASSERT_TRUE(wait_until([&] { return view->color_scheme() == ColorScheme::dark; }));
  ASSERT_TRUE(wait_until([&] { return view->frames_drawn() > drawn; }));

  drawn = view->frames_drawn();
  portal.announce(2);
  ASSERT_TRUE(wait_until([&] { return view->color_scheme() == ColorScheme::light; }));
  ASSERT_TRUE(wait_until([&] { return view->frames_drawn() > drawn; }));

  // No preference counts as dark.
  portal.announce(0);
  ASSERT_TRUE(wait_until([&] { return view->color_scheme() == ColorScheme::dark; }));
}

}  // namespace
}  // namespace korvane::platform::testing
