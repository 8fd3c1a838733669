#pragma once
// What the native runner needs to open the program's window. The shell fills it; every
// field has a neutral default so that tests can open a plain window.
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace korvane::platform {

struct LogicalSize {
  int width = 0;
  int height = 0;
  friend bool operator==(const LogicalSize&, const LogicalSize&) = default;
};

struct WindowOptions {
  std::string title;
  // Shown by the desktop as the program's name; also the Qt application name.
  std::string application_name;
  // Reverse-DNS id that the desktop matches against the program's .desktop file.
  std::string application_id;
  LogicalSize inner_size{1024, 720};
  LogicalSize min_inner_size{0, 0};
  // Off: no system title bar or frame; the program draws its own chrome.
  bool decorations = true;
  // A PNG image; empty, or bytes that do not decode, leave the window without an icon.
  std::vector<std::uint8_t> icon_png;
  // Centred on the primary screen when first shown. Where the screen's available area cannot
  // hold `inner_size` or `min_inner_size`, both are fitted to it.
  bool centred = true;
  // SIGTERM, SIGINT and SIGHUP close the window as its close button does, so the program shuts
  // down in order; off, they keep their default action (tests that open windows of their own).
  bool close_on_termination_signals = false;
  // Extra time every frame spends blocked before it is shown, as on a busy machine: input piles
  // up meanwhile and reaches the next frame all at once. Zero: none.
  std::chrono::milliseconds frame_cost{0};
};

}  // namespace korvane::platform
