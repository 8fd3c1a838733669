#pragma once
// The wall page in a real window, as the shell will host it: the dock at the left, the grid at
// the right, the camera manager pumped once per frame and the wall's actions run after each
// kept pass the way the shell runs them. Save dialogs are answered with files in the test's
// folder. Each pass leaves its accessibility nodes for the test to find widgets by name.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/cameras/camera_manager.hpp"
#include "app/settings/settings_file.hpp"
#include "backend/discovery/discover.hpp"
#include "runner/gl_view.hpp"
#include "ui/wall/wall_context.hpp"

namespace korvane::app::testing {

struct WallWindowState {
  std::filesystem::path folder;  // answers of the save dialogs
  std::unique_ptr<settings::SettingsFile> file;
  settings::Settings settings;
  ui::wall::WallDraft draft;
  std::vector<orvex::AccessNode> nodes;  // of the last pass
  std::vector<ui::wall::UiAction> done;
  std::optional<backend::shell::ProbeRequest> diagnosed;
  std::vector<std::string> notices;
  cameras::CameraManager* cameras = nullptr;  // while the window is open
  std::uint64_t frames = 0;
  double last_frame_ms = 0.0;  // time to build the last frame's first pass
  // The LAN scan that Scan LAN runs, on a thread of the window's: always one that reaches only
  // the test's own responders (on loopback, or in network namespaces the test made).
  std::function<Result<std::vector<backend::discovery::DiscoveredCamera>>()> scan;
};

std::unique_ptr<platform::GlView> open_wall_window(WallWindowState& state, int width, int height);

}  // namespace korvane::app::testing
