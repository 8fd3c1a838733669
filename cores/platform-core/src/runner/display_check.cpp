#include "runner/display_check.hpp"

#include <dlfcn.h>

#include <cstdlib>
#include <string>
#include <string_view>

namespace korvane::platform {
namespace {

// The three libxcb calls the check needs, looked up at run time: libxcb is what Qt's own xcb
// plugin loads, so a process without it could not open a window either.
using Connect = void* (*)(const char* display, int* screen);
using HasError = int (*)(void* connection);
using Disconnect = void (*)(void* connection);

Result<void> check_x_display(const char* display) {
  if (display == nullptr || *display == '\0') {
    return fail("no display: the DISPLAY environment variable is not set");
  }
  void* library = dlopen("libxcb.so.1", RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) return fail("no display: libxcb is not available");
  auto connect = reinterpret_cast<Connect>(dlsym(library, "xcb_connect"));
  auto has_error = reinterpret_cast<HasError>(dlsym(library, "xcb_connection_has_error"));
  auto disconnect = reinterpret_cast<Disconnect>(dlsym(library, "xcb_disconnect"));
  bool connected = false;
  if (connect != nullptr && has_error != nullptr && disconnect != nullptr) {
    void* connection = connect(display, nullptr);
    connected = connection != nullptr && has_error(connection) == 0;
    // xcb_connect always returns an object, also one in an error state; it is freed alike.
    if (connection != nullptr) disconnect(connection);
  }
  dlclose(library);
  if (!connected) return fail("no display: cannot connect to the X display \"" + std::string(display) + "\"");
  return {};
}

}  // namespace

Result<void> check_display() {
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  const std::string_view requested = platform != nullptr ? platform : "";
  // A platform without a screen of its own (offscreen, minimal, vnc) needs nothing here.
  if (!requested.empty() && !requested.starts_with("xcb") && !requested.starts_with("wayland")) return {};
  if (requested.starts_with("wayland") && std::getenv("WAYLAND_DISPLAY") != nullptr) return {};
  return check_x_display(std::getenv("DISPLAY"));
}

}  // namespace korvane::platform
