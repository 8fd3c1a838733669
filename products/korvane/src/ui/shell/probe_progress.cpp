/*
 * Fills the card with either the caller's empty state or the progress of a running probe,
 * depending on view.probe_pending. For a probe, shown_progress first turns the optional progress
 * record into values that can be drawn, and probe_progress_card then stacks icon, heading,
 * address, bar and stop button from top to bottom. Nothing here changes the job itself: the stop
 * button queues an action.
 */
#include "ui/shell/probe_progress.hpp"

#include <algorithm>
#include <cmath>

#include "common/unicode_whitespace.hpp"
#include "components/busy_indicator/widget.hpp"
#include "components/button/button.hpp"
#include "components/label/label.hpp"
#include "fonts/install.hpp"
#include "icons/paint.hpp"
#include "model/sanitized_url.hpp"

namespace korvane::ui::shell {

using model::UiAction;
using model::WorkspaceState;
using model::WorkspaceView;
namespace action = model::action;

using orvex::Rect;

// A record at 0 shows as 0.02 and one at 1 as 0.99. A NaN is passed on as it is and becomes 0 in
// probe_progress_card.
ShownProgress shown_progress(const std::optional<backend::shell::ProbeProgress>& progress,
                             std::string_view connecting_text) {
  ShownProgress shown;
  shown.message = std::string(connecting_text);
  if (!progress) return shown;
  // std::clamp would keep a NaN; the bar shows a fraction that is not a number as empty.
  shown.fraction = std::isnan(progress->fraction) ? progress->fraction : std::min(std::max(progress->fraction, 0.02f), 0.99f);
  if (!progress->message.empty()) shown.message = progress->message;
  shown.count = progress->count;
  return shown;
}

std::string progress_heading(std::string_view run_probe_text, std::uint64_t count) {
  std::string heading(run_probe_text);
  if (count != 0) heading += " \u00b7 " + std::to_string(count) + " RTP";
  return heading;
}

void connecting_card_body(orvex::Ui& ui, const WorkspaceView& view, const orvex::i18n::Catalog& texts,
                          const EmptyStateColors& colors, WorkspaceState& working, std::vector<UiAction>& actions,
                          const EmptyStateBody& empty_state) {
  orvex::Ui column = ui.new_child(orvex::UiBuilder{}.with_id_salt("connecting-body").with_direction(
      orvex::Direction::top_down));
  if (!view.probe_pending) {
    // Calling an empty std::function throws, so a caller without an empty state gets a blank body
    // instead.
    if (empty_state) empty_state(column, colors, texts, working, actions);
  } else {
    const ShownProgress shown = shown_progress(view.probe_progress, texts.lookup("wall.connecting"));
    probe_progress_card(column, colors, shown.count, texts, working.url, shown.fraction, shown.message, actions);
  }
  // Both branches draw into the same child, so the parent's cursor is moved once, past whatever
  // was drawn.
  ui.advance_cursor_after_rect(column.min_rect());
}

void probe_progress_card(orvex::Ui& ui, const EmptyStateColors& colors, std::uint64_t count,
                         const orvex::i18n::Catalog& texts, std::string_view url, float fraction,
                         std::string_view message, std::vector<UiAction>& actions) {
  ui.set_item_spacing({ui.item_spacing().x, 10.0f});
  const float width = ui.available_size().x;
  // Takes a full-width row from the layout and returns a rectangle centred in it. Each call uses
  // up height, so it must be called once per item and in drawing order. At a width of 500 the 24
  // wide icon starts at 238.
  const auto centred = [&](float item_width, float item_height) {
    const Rect row = ui.allocate_exact_size({width, item_height}, orvex::Sense::hover()).rect;
    return Rect::from_center_size(row.center(), {item_width, item_height});
  };

  const Rect icon = centred(24.0f, 24.0f);
  orvex::icons::paint(169, ui.painter(), icon, colors.accent_strong);

  const std::string heading = progress_heading(texts.lookup("menu.run_probe"), count);
  const orvex::FontId heading_font = orvex::FontId::proportional(15.5f);
  // Wrapped to the card's width, so the row below takes its height from the laid-out text and a
  // heading of several lines still fits.
  const orvex::Galley galley = ui.ctx().fonts().layout_wrapped(heading, heading_font, width);
  const Rect heading_rect = centred(galley.size.x, galley.size.y);
  ui.painter().galley(heading_rect.min, galley, colors.text);

  // A blank address takes no row at all. The raw text serves for this test alone; what is measured
  // and drawn is the sanitised form.
  if (!common::trim_unicode_whitespace(url).empty()) {
    const std::string safe = rtsp::model::sanitize_url(url);
    const orvex::FontId url_font = orvex::FontId::proportional(11.5f);
    const std::string shown = ui.ctx().fonts().elide_single_line(safe, url_font, width);
    const float shown_width = ui.ctx().fonts().text_width(url_font, shown);
    const Rect url_rect = centred(shown_width, 15.0f);
    ui.painter().text({url_rect.min.x, url_rect.center().y}, {0.0f, 0.5f}, shown, url_font, colors.text_muted);
  }

  orvex::BusyIndicator bar;
  bar.id = "rtsp-live-probe-progress";
  bar.label = message;
  // Also covers a NaN or infinite fraction, which clamp alone would not handle for NaN, and values
  // passed in without going through shown_progress.
  bar.fraction = std::isfinite(fraction) ? std::clamp(fraction, 0.0f, 1.0f) : 0.0f;
  bar.set_height(7.0f);
  bar.tone = orvex::Tone::accent;
  bar.show_percent = true;
  orvex::busy_indicator::show(ui, bar);

  ui.add_space(4.0f);
  orvex::Button stop;
  stop.label = texts.lookup("bar.stop");
  stop.leading_icon = 106;
  stop.tone = orvex::ButtonTone::DangerSoft;
  stop.min_width = 148.0f;
  // Placed by hand: centring it 16 below the cursor, half of its height of 32, puts its top edge
  // at the cursor. The width equals the button's minimum width.
  orvex::Ui stop_row = ui.new_child(orvex::UiBuilder{}.with_max_rect(
      Rect::from_center_size({ui.max_rect().center().x, ui.cursor().y + 16.0f}, {148.0f, 32.0f})));
  if (orvex::button::show(stop_row, stop).clicked()) actions.emplace_back(action::StopProbe{});
  ui.advance_cursor_after_rect(stop_row.min_rect());
}

}  // namespace korvane::ui::shell
