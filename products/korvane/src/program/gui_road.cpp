/*
 * Opens the native window and builds the application inside it. The options come first, then the
 * frame cost from the environment, so a bad value ends the start before the runner is called. The
 * runner then gets a callback that assembles the application from parts, some of them read from
 * the window it has just made. Both failures get the same prefix in front of their reason.
 */
#include "program/gui_road.hpp"

#include "program/frame_cost.hpp"

#include "system/dialog/qt_dialog_backend.hpp"
#include "system/gl_camera_textures.hpp"
#include "runner/native_runner.hpp"
#include "services/i18n/app_catalog.hpp"
#include "model/app.hpp"
#include "ui/shell/pages/page_table.hpp"
#include "ui/shell/window_frame.hpp"

// Only the addresses of these two symbols matter: the first byte of the icon and the position just
// past its last, so their difference is the size in bytes.
extern "C" const std::uint8_t korvane_window_icon_begin[];
extern "C" const std::uint8_t korvane_window_icon_end[];

namespace korvane::program {

platform::WindowOptions native_window_options(std::string_view product_id, std::string_view title) {
  platform::WindowOptions options;
  options.title = std::string(title);
  options.application_name = std::string(title);
  options.application_id = "com.tollviksoftware." + std::string(product_id);
  options.inner_size = {1380, 860};
  options.min_inner_size = {980, 620};
  // The system draws no title bar; the window frame made in create_app takes its place.
  options.decorations = false;
  const auto icon = window_icon_png();
  options.icon_png.assign(icon.begin(), icon.end());
  options.centred = true;
  options.close_on_termination_signals = true;
  return options;
}

std::span<const std::uint8_t> window_icon_png() {
  return {korvane_window_icon_begin, static_cast<std::size_t>(korvane_window_icon_end - korvane_window_icon_begin)};
}

std::unique_ptr<platform::App> create_app(orvex::Context& context, platform::WindowServices& window,
                                          std::optional<std::string> launch_target) {
  model::AppParts parts;
  // The frame's facts and the screen scale come from the window itself, so this cannot run before
  // the window exists.
  parts.frame = ui::shell::make_window_frame(ui::shell::window_facts_of(window), ui::shell::pages::product_pages());
  parts.catalog = services::i18n::app_catalog(orvex::i18n::Language::English);
  parts.screen_scale = window.screen_scale();
  parts.dialog_backend = std::make_unique<system::dialog::QtDialogBackend>();
  parts.camera_textures = std::make_shared<system::GlCameraTextures>();
  return std::make_unique<model::App>(context, std::move(launch_target), std::move(parts));
}

Result<void> start_native_window(std::optional<std::string> launch_target) {
  platform::WindowOptions options = native_window_options(kProductId, kWindowTitle);
  auto frame_cost = frame_cost_from_environment();
  if (!frame_cost.ok()) return fail("Korvane could not start: " + std::string(frame_cost.error_text()));
  options.frame_cost = *frame_cost;
  // The callback is mutable because it moves the launch target out of its own capture. It counts
  // on being called once: a second call would pass on a string that has already been moved from.
  auto ran = platform::run_native_window(
      options, [target = std::move(launch_target)](orvex::Context& context, platform::WindowServices& window) mutable {
        return create_app(context, window, std::move(target));
      });
  if (!ran.ok()) return fail("Korvane could not start: " + std::string(ran.error_text()));
  return {};
}

}  // namespace korvane::program
