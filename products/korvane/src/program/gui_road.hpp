#pragma once
// The window road of the command line: the window options, the embedded icon, and the
// runner that creates the application once the window exists and returns when it closes.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "common/result.hpp"
#include "runner/app.hpp"
#include "runner/window_options.hpp"

namespace korvane::program {

inline constexpr std::string_view kProductId = "korvane";
inline constexpr std::string_view kWindowTitle = "Korvane";

// 1380 x 860 points (at least 980 x 620), no system decorations, centred, the embedded icon;
// the application id is "com.tollviksoftware." and the product id.
platform::WindowOptions native_window_options(std::string_view product_id, std::string_view title);

// The 256 x 256 RGBA PNG of the window icon.
std::span<const std::uint8_t> window_icon_png();

// Called once by the runner when the window exists.
std::unique_ptr<platform::App> create_app(orvex::Context& context, platform::WindowServices& window,
                                          std::optional<std::string> launch_target);

// Opens the window and returns once it has closed; KORVANE_FRAME_COST_MS in the environment makes
// every frame that much slower. Error: "Korvane could not start: {reason}".
Result<void> start_native_window(std::optional<std::string> launch_target);

}  // namespace korvane::program
