/*
 * Covers the workspace with an accent overlay and its text, in a foreground area placed and sized
 * to match the workspace exactly.
 */
#include "ui/shell/drop_overlay.hpp"

#include "components/paint/paint_helpers.hpp"
#include "toolkit/layers.hpp"
#include "toolkit/ui.hpp"

namespace korvane::ui::shell {

void show_drop_overlay(orvex::Context& ctx, const orvex::Rect& workspace, const orvex::Theme& theme,
                       std::string_view text) {
  orvex::AreaOptions options;
  options.id = orvex::Id::from_name("korvane-drop-overlay");
  options.order = orvex::Order::foreground;
  options.position = workspace.min;
  options.fixed_size = workspace.size();
  // Keeps the overlay out of pointer handling, so it lies over the pages without taking their
  // input.
  options.interactable = false;
  orvex::show_area(ctx, options, [&](orvex::Ui& ui) {
    orvex::paint::accent_overlay(ui.painter(), workspace, orvex::CornerRadius::same(10), theme.dark, theme.accent, text);
    ui.allocate_exact_size(workspace.size(), orvex::Sense::hover());
  });
}

}  // namespace korvane::ui::shell
