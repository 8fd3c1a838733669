// The desktop's colour scheme comes from the XDG desktop portal on the session bus. A stand-in
// portal answers Read and sends SettingChanged, as the real one does.
#include "support/test_scene.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace korvane::platform::testing {
namespace {

// The stand-in portal in its own process, so that its signals come from the name's owner as the
// real portal's do. Lines written to it announce a new scheme.
class FakePortal {
 public:
  explicit FakePortal(std::uint32_t scheme) {
    int in[2];
    int out[2];
    if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    const std::string script = KORVANE_TEST_DIR "/tests/gui/support/fake_portal.py";
    const std::string value = std::to_string(scheme);
    char* argv[] = {const_cast<char*>("/usr/bin/python3"), const_cast<char*>(script.c_str()),
                    const_cast<char*>(value.c_str()), nullptr};
    const bool spawned = posix_spawn(&pid_, argv[0], &actions, nullptr, argv, environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    input_ = in[1];
    if (!spawned) return;
    // The portal owns its name once it says so.
    std::string said;
    char c = 0;
    while (said.find("READY\n") == std::string::npos && ::read(out[0], &c, 1) == 1) said += c;
    ::close(out[0]);
    ready_ = said.find("READY\n") != std::string::npos;
  }
  ~FakePortal() {
    if (input_ >= 0) ::close(input_);  // the portal ends when its input closes
    if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
  }
  bool ready() const { return ready_; }
  void announce(std::uint32_t scheme) {
    const std::string line = std::to_string(scheme) + "\n";
    ASSERT_EQ(::write(input_, line.data(), line.size()), ssize_t(line.size()));
  }

 private:
  pid_t pid_ = 0;
  int input_ = -1;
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
