#include "program/gui_road.hpp"

#include "system/dialog/qt_dialog_backend.hpp"
#include "system/gl_camera_textures.hpp"
#include "runner/native_runner.hpp"
#include "services/i18n/app_catalog.hpp"
#include "ui/overview/empty_state.hpp"
#include "ui/overview/overview_page.hpp"
#include "model/app.hpp"
#include "ui/compare/compare_dialog.hpp"
#include "ui/shell/window_frame.hpp"
#include "ui/gop/shell_page.hpp"
#include "ui/wall/wall_page.hpp"
#include "ui/wire/shell_page.hpp"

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

namespace {

// The frame with every page its owner has handed in.
ui::shell::WorkspacePages program_pages() {
  ui::shell::WorkspacePages pages = ui::shell::default_pages();
  pages.overview = ui::overview::show_page;
  // All three analysis tabs offer the same way to get a stream.
  pages.empty_state = ui::overview::show_analysis_empty_state;
  pages.gop = ui::gop::shell_page(pages.empty_state);
  pages.wire = ui::wire::shell_page(pages.empty_state);
  pages.compare_dialog = ui::compare::show_compare_dialog;
  // The wall's panes paint their own backgrounds.
  pages.wall_dock = [](orvex::Ui& ui, orvex::Color, const model::WorkspaceView& view,
                       model::WorkspaceState& working, std::vector<model::UiAction>& actions) {
    ui::wall::show_wall_dock(ui, view, working, actions);
  };
  pages.wall_grid = [](orvex::Ui& ui, orvex::Color, const model::WorkspaceView& view,
                       model::WorkspaceState& working, std::vector<model::UiAction>& actions) {
    ui::wall::show_wall_grid_pane(ui, view, working, actions);
  };
  return pages;
}

}  // namespace

std::unique_ptr<platform::App> create_app(orvex::Context& context, platform::WindowServices& window,
                                          std::optional<std::string> launch_target) {
  model::AppParts parts;
  parts.frame = ui::shell::make_window_frame(ui::shell::window_facts_of(window), program_pages());
  parts.catalog = services::i18n::app_catalog(orvex::i18n::Language::English);
  parts.screen_scale = window.screen_scale();
  parts.dialog_backend = std::make_unique<system::dialog::QtDialogBackend>();
  parts.camera_textures = std::make_shared<system::GlCameraTextures>();
  return std::make_unique<model::App>(context, std::move(launch_target), std::move(parts));
}

Result<void> start_native_window(std::optional<std::string> launch_target) {
  const platform::WindowOptions options = native_window_options(kProductId, kWindowTitle);
  auto ran = platform::run_native_window(
      options, [target = std::move(launch_target)](orvex::Context& context, platform::WindowServices& window) mutable {
        return create_app(context, window, std::move(target));
      });
  if (!ran.ok()) return fail("Korvane could not start: " + std::string(ran.error_text()));
  return {};
}

}  // namespace korvane::program
