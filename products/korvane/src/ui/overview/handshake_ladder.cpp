/*
 * Paints a session's handshake as a scrolling chart of arrows between two vertical lanes and lets
 * the user pick a step. The card calls show_handshake_ladder, which draws the heading and calls
 * show_ladder_list; that sizes the scroll area and has paint_ladder_rows do the drawing and hit
 * testing. A click travels back the other way as a copied message id, and show_handshake_ladder
 * then writes it to the caller's selection and queues the tab change. Row positions, colours and
 * step texts come from the ladder helpers.
 */
#include "ui/overview/handshake_ladder.hpp"

#include <algorithm>

#include "components/badge/badge.hpp"
#include "components/fade/linear_fade.hpp"
#include "components/label/label.hpp"
#include "theme/theme.hpp"
#include "toolkit/layers.hpp"
#include "ui/kit/card_heading.hpp"
#include "ui/kit/chart_frame.hpp"
#include "ui/overview/ladder_layout.hpp"

namespace korvane::ui::overview {

using kit::heading_with_trailing;
using kit::outlined_card;
using kit::use_solid_scroll_bars;
using kit::ChartFrame;
using kit::chart_frame;
using kit::PagePalette;
using kit::page_palette;
namespace {

using orvex::Color;
using orvex::CornerRadius;
using orvex::FontId;
using orvex::Rect;
using orvex::Stroke;
using orvex::StrokeKind;
using orvex::Vec2;

// Draws over whatever background the caller has already filled: time at the left, arrow and head,
// label midway between the lanes, then the right-hand text anchored by its right end. x0 and x1
// are the chart's edges, from which the two side texts are inset by 10.
void paint_row(const orvex::Painter& painter, const domain::HandshakeStep& step, const ladder::RowGeometry& row,
               const ladder::Lanes& lanes, float x0, float x1, const std::string& label, const orvex::Theme& theme,
               const PagePalette& palette) {
  const ladder::RowColors colors = ladder::row_colors(step.severity, theme, palette);
  painter.text({x0 + 10, row.arrow_y}, {0, 0.5f}, ladder::time_text(step), FontId::monospace(10), theme.text_muted);
  const ladder::Arrow a = ladder::arrow(lanes, row.arrow_y, ladder::points_to_camera(step.direction));
  painter.line_segment(a.from, a.to, Stroke{1.5f, colors.arrow});
  painter.path({a.to, a.head_left, a.head_right}, true, colors.arrow, Stroke{});
  painter.text({(lanes.client + lanes.camera) / 2, row.label_y}, {0.5f, 0.5f}, label, FontId::proportional(11), colors.label);
  painter.text({x1 - 10, row.arrow_y}, {1, 0.5f}, ladder::right_text(step), FontId::monospace(10), colors.right);
}

}  // namespace

void paint_ladder_rows(orvex::Ui& ui, const orvex::i18n::Catalog& catalog, std::span<const domain::HandshakeStep> steps,
                       std::optional<std::string_view> selected, float content_height, std::optional<std::string>& clicked) {
  const orvex::Theme theme = orvex::theme::for_ui(ui);
  const PagePalette palette = page_palette(theme.dark);
  const ChartFrame frame = chart_frame(ui, ladder::kMinWidth, content_height, orvex::Sense::hover(), palette.chart_background);
  const Rect d = frame.response.rect;
  const orvex::Painter& painter = frame.painter;

  const ladder::Lanes lanes = ladder::lanes(d);
  // Depends only on the distance between the lanes, so one budget serves all rows.
  const std::size_t budget = ladder::label_budget(lanes.camera - lanes.client);
  const FontId header = FontId::monospace(10.5f);
  painter.text({lanes.client, d.min.y + 14}, {0.5f, 0.5f}, catalog.lookup("ov.ladder_client"), header, theme.accent_strong);
  painter.text({lanes.camera, d.min.y + 14}, {0.5f, 0.5f}, catalog.lookup("ov.ladder_camera"), header, theme.text_muted);
  // Drawn before the rows so that row fills, arrows and labels lie over the lane lines, which
  // start below the headers.
  for (const float x : {lanes.client, lanes.camera}) {
    painter.line_segment({x, d.min.y + 24}, {x, d.max.y - 8}, Stroke{1, palette.grid});
  }

  const orvex::Id list_id = ui.id().with("ladder-row");
  for (std::size_t i = 0; i < steps.size(); ++i) {
    const domain::HandshakeStep& step = steps[i];
    const ladder::RowGeometry row = ladder::row_geometry(d, i);
    // Hit testing comes before painting because the hover state decides the fill, which has to lie
    // under the text. Ids are built from the index, so a row keeps its id only while its position
    // stays the same.
    const orvex::Response response = ui.interact(row.rect, list_id.with(std::uint64_t(i)), orvex::Sense::click_sense());
    // Compares message ids, not positions, so steps that share an id light up together and a step
    // without one is never selected.
    const bool is_selected = step.message_id && selected && *step.message_id == *selected;
    if (is_selected) {
      painter.rect_filled(row.rect, CornerRadius::same(5), theme.accent_subtle);
    } else if (response.hovered) {
      painter.rect_filled(row.rect, CornerRadius::same(5), orvex::color::linear_multiply(theme.surface_hover, 0.5f));
    }
    // A step without a message id still reacts to hover but yields no click.
    if (response.clicked() && step.message_id) clicked = *step.message_id;
    const std::string label = ladder::label_text(step, budget);
    response.widget_info([&] {
      orvex::WidgetAccessInfo info;
      info.kind = orvex::WidgetKind::selectable_item;
      info.label = label;
      info.selected = is_selected;
      return info;
    });
    paint_row(painter, step, row, lanes, d.min.x, d.max.x, label, theme, palette);
    // Comes last so the row's own drawing can't cover the ring; the inset of 0.75 is half the 1.5
    // stroke.
    if (response.focus_ring) {
      painter.rect_stroke(row.rect.shrink(0.75f), CornerRadius::same(5), Stroke{1.5f, theme.accent}, orvex::StrokeKind::inside);
    }
  }
}

std::optional<std::string> show_ladder_list(orvex::Ui& ui, const orvex::i18n::Catalog& catalog,
                                            std::span<const domain::HandshakeStep> steps,
                                            std::optional<std::string_view> selected, float max_height) {
  if (steps.empty()) {
    const orvex::Theme theme = orvex::theme::for_ui(ui);
    orvex::label::show(ui, catalog.lookup("ov.ladder_empty"), FontId::proportional(12), theme.text_muted);
    return std::nullopt;
  }
  const float visible = ladder::visible_height(max_height);
  const float content = ladder::content_height(steps.size(), max_height);
  use_solid_scroll_bars(ui);
  // Filled by reference from inside the scroll callback and read only once the area has returned;
  // it stays empty when no step with an id was clicked.
  std::optional<std::string> clicked;
  orvex::ScrollAreaOptions options;
  options.id_salt = "rtsp-ladder-scroll";
  options.max_height = visible;
  options.auto_shrink = false;
  orvex::vertical_scroll_area(ui, options, [&](orvex::Ui& inner) {
    paint_ladder_rows(inner, catalog, steps, selected, content, clicked);
  });
  return clicked;
}

void show_handshake_ladder(orvex::Ui& ui, const orvex::i18n::Catalog& catalog, const domain::StreamSession& session,
                           std::optional<std::string>& selected_message_id, ActionList& actions) {
  orvex::SectionHeading heading;
  heading.title = catalog.lookup("ov.ladder_title");
  heading.icon = 170;
  const std::string count = std::to_string(session.handshake.size());
  const orvex::i18n::FormatArg args[] = {{"count", count}};
  const std::string steps_text = catalog.lookup_format("ov.steps_count", args);
  heading_with_trailing(ui, heading, [&](orvex::Ui& trailing) { orvex::badge::show(trailing, steps_text, orvex::Tone::neutral); });
  ui.add_space(5);
  // Views the caller's string, which therefore must not change until show_ladder_list returns; the
  // click comes back as a separate value and is stored only afterwards.
  const std::optional<std::string_view> selected =
      selected_message_id ? std::optional<std::string_view>(*selected_message_id) : std::nullopt;
  if (auto clicked = show_ladder_list(ui, catalog, session.handshake, selected, ladder::kListMaxHeight)) {
    // The selection is set before the tab change is queued, so it is in place when the action is
    // carried out.
    selected_message_id = std::move(*clicked);
    actions.push_back(action::SelectTab{Tab::WireLab});
  }
}

void show_ladder_card(orvex::Ui& ui, const orvex::i18n::Catalog& catalog, const domain::StreamSession& session,
                      std::optional<std::string>& selected_message_id, ActionList& actions) {
  orvex::card::show(outlined_card(378.0f), ui, nullptr,
                    [&](orvex::Ui& body) { show_handshake_ladder(body, catalog, session, selected_message_id, actions); });
}

}  // namespace korvane::ui::overview
