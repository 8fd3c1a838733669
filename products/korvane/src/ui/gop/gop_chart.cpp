/*
 * Draws the bar chart of access units and returns what the user picked instead of applying it. A
 * pass settles the window, reads the keyboard, reports the chart's accessible name, then paints
 * the grid, the units and the info line, with pointer clicks read after the units. Selection and
 * picks are carried as unit indices, while painting and hit-testing work with offsets inside the
 * window. Columns and hit test are fed the same plot and unit count, which keeps a click on the
 * bar the user sees.
 */
#include "ui/gop/gop_chart.hpp"

#include <algorithm>

#include "theme/theme.hpp"
#include "ui/gop/chart_layout.hpp"
#include "ui/kit/chart_frame.hpp"

namespace korvane::ui::gop {
namespace {

using orvex::Color;
using orvex::CornerRadius;
using orvex::FontId;
using orvex::Rect;
using orvex::Stroke;
using orvex::StrokeKind;
using orvex::Vec2;

// Later shapes cover earlier ones, so the order matters: the tint fills the whole column height
// first, then come the bar, the dots and the outline. Loss and corruption share the tint, but only
// loss gets the dot at the top.
void paint_unit(const orvex::Painter& painter, const Plot& plot, const Column& c, const domain::AccessUnitFrame& unit,
                bool selected, const GopColors& colors, const orvex::Theme& theme) {
  if (unit.local_loss || unit.gop_corrupted) {
    painter.rect_filled(Rect{{c.sx0, plot.top}, {c.sx1, plot.bottom}}, CornerRadius{}, column_tint(colors));
  }
  painter.rect_filled(Rect{{c.bx0, c.bar_top}, {c.bx1, plot.bottom}}, CornerRadius::same(2), bar_color(unit, colors, theme));
  const float mid = (c.bx0 + c.bx1) / 2;
  // This dot lies below the baseline, yet still inside the hit area, which reaches 14 below the
  // plot.
  if (unit.has_parameter_set) painter.circle_filled({mid, plot.bottom + 7}, 2.8f, colors.parameter_set);
  if (unit.local_loss) painter.circle_filled({mid, plot.top + 3}, 3.0f, colors.loss);
  if (selected) {
    const Rect outline{{c.bx0 - 1.5f, c.bar_top - 1.5f}, {c.bx1 + 1.5f, plot.bottom + 1.5f}};
    painter.rect_stroke(outline, CornerRadius::same(3), Stroke{2, selection_color(theme)}, StrokeKind::outside);
  }
}

// Returns at the first key that matches, so when two are pressed in one pass the later one in this
// order is not consumed here.
std::optional<ChartKey> pressed_key(orvex::InputState& input) {
  const auto pressed = [&](orvex::Key key) { return input.consume_key(key, orvex::ModifierRule::no_ctrl_or_command); };
  if (pressed(orvex::Key::ArrowLeft)) return ChartKey::left;
  if (pressed(orvex::Key::ArrowRight)) return ChartKey::right;
  if (pressed(orvex::Key::Home)) return ChartKey::home;
  if (pressed(orvex::Key::End)) return ChartKey::end;
  return std::nullopt;
}

// What the keyboard picked on the focused chart: a step, or Space or Enter on the selected unit
// (the window's first when none is selected).
std::optional<kit::ChartPick> keyboard_pick(orvex::Ui& ui, const orvex::Response& response,
                                            std::span<const domain::AccessUnitFrame> units,
                                            std::optional<std::uint64_t> selected, const Window& win) {
  // Checked before a key is consumed, so an unfocused or disabled chart leaves the arrow keys to
  // other widgets.
  if (!response.has_focus || !ui.is_enabled()) return std::nullopt;
  // Turns the unit index into a list position. An index that is no longer in the list gives
  // nullopt and is then treated like no selection.
  const std::optional<std::size_t> at = selected ? position_of(units, *selected) : std::nullopt;
  if (const auto key = pressed_key(ui.ctx().input())) {
    // The flag is false for a step and true for Space, Enter or a pointer click, which lets the
    // caller tell moving from choosing.
    return kit::ChartPick{units[key_target(*key, at, units.size(), win.start)].index, false};
  }
  if (response.fake_primary_click) return kit::ChartPick{units[at.value_or(win.start)].index, true};
  return std::nullopt;
}

}  // namespace

std::optional<kit::ChartPick> paint_gop_chart(orvex::Ui& ui, const orvex::i18n::Catalog& catalog,
                                             std::span<const domain::AccessUnitFrame> units,
                                             std::optional<std::uint64_t> selected, std::uint64_t window_start,
                                             std::uint64_t window_len, float height) {
  const orvex::Theme theme = orvex::theme::for_ui(ui);
  const GopColors colors = gop_colors(theme.dark);
  const kit::ChartFrame frame =
      kit::chart_frame(ui, kMinWidth, height, orvex::Sense::click_sense(), colors.background);
  const orvex::Response& response = frame.response;
  const Rect chart = response.rect;
  const orvex::Painter& painter = frame.painter;
  // Runs once per pass on either path, with the empty text or with the selection or caption.
  const auto report = [&](const std::string& name) {
    response.widget_info([&] {
      orvex::WidgetAccessInfo info;
      info.kind = orvex::WidgetKind::chart;
      info.enabled = ui.is_enabled();
      info.label = name;
      return info;
    });
  };
  // Must come before window() and keyboard_pick(), which both rely on at least one unit.
  if (units.empty()) {
    report(std::string(catalog.lookup("gop.empty")));
    painter.text(chart.center(), {0.5f, 0.5f}, catalog.lookup("gop.empty"), FontId::proportional(12), theme.text_muted);
    return std::nullopt;
  }

  const Window win = window(units.size(), window_start, window_len);
  std::optional<kit::ChartPick> pick = keyboard_pick(ui, response, units, selected, win);
  // A key's pick shows in this frame already.
  if (pick) selected = pick->index;
  // From here on positions are offsets into `shown`: with a window start of 40, offset 3 is list
  // position 43.
  const std::span<const domain::AccessUnitFrame> shown = units.subspan(win.start, win.count());
  std::optional<std::size_t> selected_offset;
  // Stays empty when nothing is selected or the selected unit lies outside the window; the name
  // and info line then fall back to the caption.
  for (std::size_t i = 0; selected && i < shown.size() && !selected_offset; ++i) {
    if (shown[i].index == *selected) selected_offset = i;
  }
  // While the chart has the focus, its name and its info line tell the selected unit, so that a
  // screen reader reads each step.
  const bool tells_selection = response.has_focus && selected_offset;
  report(tells_selection ? hover_text(shown[*selected_offset], catalog) : caption_text(win, units.size(), catalog));
  // Taken from the shown units alone, so the bar scale and the top label change as the window
  // moves.
  const std::uint64_t largest = max_bytes(shown);
  const Plot plot = plot_area(chart);
  const Stroke grid{1, colors.grid};
  for (const float y : {plot.bottom, (plot.bottom + plot.top) / 2, plot.top}) {
    painter.line_segment({plot.left, y}, {plot.right, y}, grid);
  }
  const FontId axis = FontId::monospace(9.5f);
  painter.text({plot.left - 6, plot.top}, {1, 0.5f}, top_label(largest), axis, theme.text_muted);
  painter.text({plot.left - 6, plot.bottom}, {1, 0.5f}, "0", axis, theme.text_muted);

  for (std::size_t i = 0; i < shown.size(); ++i) {
    const Column c = column(plot, shown.size(), i, shown[i].total_bytes, largest);
    paint_unit(painter, plot, c, shown[i], selected && *selected == shown[i].index, colors, theme);
  }

  std::optional<std::size_t> hovered;
  if (response.hovered) {
    if (const auto pointer = ui.ctx().input().pointer_position()) hovered = hit_offset(plot, shown.size(), *pointer);
  }
  // Overrides a keyboard pick from the same pass. The units are already painted, so the outline
  // follows once the caller passes the new selection back in.
  if (response.clicked_by_pointer[0]) {
    // Prefers the position stored with the interaction and falls back to the current pointer
    // position.
    const auto at = response.interact_pointer_pos ? response.interact_pointer_pos : ui.ctx().input().pointer_position();
    if (at) {
      if (const auto offset = hit_offset(plot, shown.size(), *at)) pick = kit::ChartPick{shown[*offset].index, true};
    }
  }

  const Vec2 info{plot.left, chart.max.y - 8};
  const FontId info_font = FontId::monospace(9.8f);
  // The hovered unit wins over the selected one here, while the accessible name set above keeps
  // telling the selection.
  if (hovered) {
    painter.text(info, {0, 0.5f}, hover_text(shown[*hovered], catalog), info_font, theme.text);
  } else if (tells_selection) {
    painter.text(info, {0, 0.5f}, hover_text(shown[*selected_offset], catalog), info_font, theme.text);
  } else {
    painter.text(info, {0, 0.5f}, caption_text(win, units.size(), catalog), info_font, theme.text_muted);
  }
  return pick;
}

}  // namespace korvane::ui::gop
