#include "ui/shell/drop_overlay.hpp"

#include "toolkit/layers.hpp"
#include "toolkit/ui.hpp"

namespace korvane::ui::shell {

using orvex::Color;
using orvex::Rect;

namespace {

// The accent is opaque, so its stored channels are its straight ones.
Color accent_at(Color accent, std::uint8_t alpha) { return accent.with_alpha(alpha); }

// A vertical gradient over the rectangle (the rounded border drawn over it hides the corners'
// difference at this radius).
orvex::Mesh gradient(const Rect& r, Color top, Color bottom) {
  orvex::Mesh mesh;
  mesh.vertices = {{r.min, top}, {{r.max.x, r.min.y}, top}, {r.max, bottom}, {{r.min.x, r.max.y}, bottom}};
  mesh.indices = {0, 1, 2, 0, 2, 3};
  return mesh;
}

}  // namespace

DropOverlayColors drop_overlay_colors(Color accent, bool dark) {
  return {accent_at(accent, dark ? 56 : 40), accent_at(accent, dark ? 24 : 16), accent_at(accent, 200),
          accent_at(accent, 235), Color::from_hex(0xFFFFFF)};
}

void show_drop_overlay(orvex::Context& ctx, const Rect& workspace, const orvex::Theme& theme, std::string_view text) {
  const DropOverlayColors colors = drop_overlay_colors(theme.accent, theme.dark);
  orvex::AreaOptions options;
  options.id = orvex::Id::from_name("korvane-drop-overlay");
  options.order = orvex::Order::foreground;
  options.position = workspace.min;
  options.fixed_size = workspace.size();
  options.interactable = false;
  orvex::show_area(ctx, options, [&](orvex::Ui& ui) {
    const Rect r = workspace.shrink(8.0f);
    const orvex::CornerRadius radius = orvex::CornerRadius::same(10);
    ui.painter().mesh(gradient(r.shrink(2.0f), colors.top, colors.bottom));
    ui.painter().rect_stroke(r, radius, orvex::Stroke{1.5f, colors.border}, orvex::StrokeKind::inside);
    const orvex::FontId font = orvex::FontId::proportional(15.0f);
    const orvex::Galley galley = ctx.fonts().layout_single_line(text, font);
    const Rect chip = Rect::from_center_size(r.center(), {galley.size.x + 32.0f, galley.size.y + 18.0f});
    ui.painter().rect_filled(chip, orvex::CornerRadius::same(chip.height() * 0.5f), colors.chip);
    ui.painter().galley({chip.center().x - galley.size.x * 0.5f, chip.center().y - galley.size.y * 0.5f}, galley,
                        colors.chip_text);
    ui.allocate_exact_size(workspace.size(), orvex::Sense::hover());
  });
}

}  // namespace korvane::ui::shell
