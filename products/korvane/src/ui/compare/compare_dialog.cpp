/*
 * Draws the A/B compare dialog for one pass and turns clicks into queued actions, keeping no state
 * of its own between passes. show_compare_dialog opens a modal whose body has a header with
 * baseline A and active session B, then either the comparison or an empty state with hints.
 * Buttons in the body push their actions at once; the footer fills a FooterRequests, which becomes
 * actions after the modal is drawn. Rows with a right-hand part lay it out first, because its
 * width sets the room left for the other side.
 */
#include "ui/compare/compare_dialog.hpp"

#include <algorithm>
#include <cmath>

#include "services/i18n/app_catalog.hpp"
#include "components/badge/badge.hpp"
#include "components/button/button.hpp"
#include "components/data_table/rows.hpp"
#include "components/data_table/widget.hpp"
#include "components/fade/linear_fade.hpp"
#include "components/icon_button/icon_button.hpp"
#include "components/label/label.hpp"
#include "components/modal/widget.hpp"
#include "icons/paint.hpp"
#include "ui/kit/frame_box.hpp"
#include "ui/kit/verdict_tone.hpp"

namespace korvane::ui::compare {
namespace {

using domain::compare::DeltaStatus;
using orvex::Color;
using orvex::CornerRadius;
using orvex::Direction;
using orvex::FontId;
using orvex::Rect;
using orvex::Stroke;
using orvex::StrokeKind;
using orvex::Tone;
using orvex::Ui;
using orvex::UiBuilder;
using orvex::Vec2;

const char* const kBold = "orvex-emphasis";

// A frame of the dialog: fill, 1 px border, radius and margins left, right, top and bottom.
Rect frame(Ui& ui, std::optional<float> width, std::optional<float> height, Color fill, Color border, float radius,
           std::array<float, 4> m, const std::function<void(Ui&)>& content) {
  // The four margins are passed on in the order left, right, top, bottom; callers subtract the
  // first two from the width to size their content.
  return kit::frame_box(ui, kit::FrameBox{width, height, fill, border, radius, m[0], m[1], m[2], m[3]}, content);
}

// Needs the frame's final rectangle, so callers draw the frame first and the bar then lies on top
// of its fill. The bar stops 2 short of the top and bottom: a frame from y 100 to 178 gets a bar
// from 102 to 176.
void left_bar(Ui& ui, const Rect& frame_rect, Color colour) {
  ui.painter().rect_filled(Rect{{frame_rect.min.x, frame_rect.min.y + 2}, {frame_rect.min.x + 3.5f, frame_rect.max.y - 2}},
                           CornerRadius::same(2), colour);
}

// A row: `left` from the left edge, `right` from the right edge, on one line.
void split_row(Ui& ui, std::string_view salt, const std::function<void(Ui&)>& right, const std::function<void(Ui&)>& left) {
  // Both sides start from the same rectangle. The salt must differ between rows of one parent,
  // since the ids of both children are built from it.
  const Rect available = ui.available_rect();
  Ui r = ui.new_child(UiBuilder{}.with_id_salt(std::string(salt) + "-right").with_max_rect(available).with_direction(Direction::right_to_left));
  right(r);
  const Rect right_used = r.min_rect();
  // The left side ends 6 before the right side's content: if that starts at x 240, the left may
  // reach 234. The max() keeps the width at zero, not negative, when the right side has taken the
  // whole row.
  Ui l = ui.new_child(UiBuilder{}
                          .with_id_salt(std::string(salt) + "-left")
                          .with_max_rect(Rect{available.min, {std::max(right_used.min.x - 6, available.min.x), available.max.y}})
                          .with_direction(Direction::left_to_right));
  left(l);
  // The zero-height rectangle makes the row count as full width even when its content is narrow,
  // without adding to its height.
  ui.advance_cursor_after_rect(l.min_rect().union_with(right_used).union_with(Rect::from_min_size(available.min, {available.width(), 0})));
}

// The text is cut to the width that is left instead of wrapping, so cards of fixed height keep
// their number of lines. The parent's cursor moves past the space the text really used.
void one_line(Ui& ui, std::string_view text, const FontId& font, Color colour) {
  Ui line = ui.new_child(UiBuilder{}.with_direction(Direction::left_to_right));
  orvex::label::truncated(line, text, font, colour);
  ui.advance_cursor_after_rect(line.min_rect());
}

std::string verdict_text(domain::FailureBoundary boundary) { return std::string(domain::display_name(boundary)); }

// A session object exists even when nothing is open; its source is then Empty. This result decides
// whether swapping, pinning and session details are available.
bool session_loaded(const CompareView& view) {
  return !std::holds_alternative<domain::ProbeSource::Empty>(view.session.source.value);
}

void step_card(Ui& ui, float width, std::string_view number, std::string_view title, std::string_view description) {
  const orvex::Theme theme = orvex::theme::for_ui(ui);
  frame(ui, width, 84.0f, theme.surface_raised, theme.border, 8, {12, 12, 10, 10}, [&](Ui& inner) {
    // 24 is the sum of the side margins: a card 300 wide gives its text 276. The floor of 160
    // keeps the text from being squeezed into a sliver in a narrow dialog.
    inner.set_width(std::max(width - 24, 160.0f));
    inner.set_item_spacing({inner.item_spacing().x, 4});
    inner.horizontal([&](Ui& row) {
      orvex::badge::show(row, number, Tone::accent);
      orvex::label::truncated(row, title, FontId{12, kBold}, theme.text);
    });
    orvex::label::show(inner, description, FontId::proportional(11), theme.text_muted);
  });
}

}  // namespace

// The height of 78 is shared with the "not pinned" card, the swap column and the header row in
// show_ab_header; change them together.
void show_endpoint_card(Ui& ui, const EndpointCard& card) {
  const orvex::Theme theme = orvex::theme::for_ui(ui);
  const Rect outer = frame(ui, card.width, 78.0f, theme.surface_raised, theme.border, 8, {14, 12, 9, 9}, [&](Ui& inner) {
    // 26 is the left margin of 14 plus the right one of 12, so a card 380 wide has 354 for its
    // content. The left margin is the wider one because the accent bar lies inside it.
    inner.set_width(std::max(card.width - 26, 120.0f));
    inner.set_item_spacing({inner.item_spacing().x, 4});
    // The verdict badge on the right is placed first and the side's title badge gets what remains.
    split_row(
        inner, "endpoint-badges", [&](Ui& right) { orvex::badge::show(right, card.badge, card.badge_tone); },
        [&](Ui& left) { orvex::badge::show(left, card.title, card.title_tone); });
    one_line(inner, card.label, FontId{12.5f, kBold}, theme.text);
    one_line(inner, card.meta, FontId::proportional(10.5f), theme.text_muted);
  });
  left_bar(ui, outer, card.accent);
}

// Takes the place of the baseline card with the same width, height and margins, so pinning or
// clearing a baseline does not move the rest of the header. It has no accent bar, as there is no
// verdict or session to mark.
void show_not_pinned_card(Ui& ui, const orvex::i18n::Catalog& catalog, float width) {
  const orvex::Theme theme = orvex::theme::for_ui(ui);
  frame(ui, width, 78.0f, theme.surface, theme.border, 8, {14, 12, 9, 9}, [&](Ui& inner) {
    inner.set_width(std::max(width - 26, 120.0f));
    inner.set_item_spacing({inner.item_spacing().x, 4});
    inner.horizontal([&](Ui& row) { orvex::badge::show(row, catalog.lookup("exp.col_baseline_a"), Tone::neutral); });
    one_line(inner, catalog.lookup("cmp.not_pinned"), FontId{12, kBold}, theme.text_muted);
    one_line(inner, catalog.lookup("cmp.not_pinned_hint"), FontId::proportional(10.5f), theme.text_muted);
  });
}

void show_swap_button(Ui& ui, const orvex::i18n::Catalog& catalog, const CompareView& view, bool loaded,
                      ActionList& actions) {
  // A swap needs something on both sides: a pinned baseline and a loaded session.
  const bool enabled = view.baseline.has_value() && loaded;
  ui.scope(UiBuilder{}.with_id_salt("swap").with_disabled(!enabled), [&](Ui& inner) {
    orvex::IconButton swap;
    swap.tooltip = catalog.lookup("exp.swap");
    swap.icon = 93;
    // The condition is tested again with the click, so no swap is queued while either side is
    // absent, whatever the disabled scope lets through.
    if (orvex::icon_button::show(swap, inner).clicked() && enabled) actions.push_back(action::SwapAB{});
  });
}

void show_ab_header(Ui& ui, const orvex::i18n::Catalog& catalog, const CompareView& view, bool loaded,
                    ActionList& actions) {
  const orvex::Theme theme = orvex::theme::for_ui(ui);
  const PairWidths widths = header_widths(ui.available_size().x);
  const Vec2 origin = ui.cursor();
  // The row has a fixed height but no right limit, because the cards take their widths from
  // header_widths() and are not to be limited by the row as well.
  Ui row = ui.new_child(UiBuilder{}
                            .with_id_salt("ab-header")
                            .with_max_rect(Rect{origin, {INFINITY, origin.y + 78}})
                            .with_direction(Direction::left_to_right));
  // No spacing between items: the 42 wide swap column is the whole gap between the cards, and
  // extra spacing would push card B to the right.
  row.set_item_spacing({0, row.item_spacing().y});
  if (view.baseline) {
    // The view brings a diagnosis for session B but none for the baseline, so A's verdict is
    // worked out here on each pass that has a baseline.
    const domain::diagnosis::Diagnosis verdict = domain::diagnosis::diagnose(*view.baseline);
    show_endpoint_card(row, EndpointCard{widths.first, compare_colors(theme.dark).amber,
                                         std::string(catalog.lookup("exp.col_baseline_a")), Tone::warning,
                                         verdict_text(verdict.boundary), kit::verdict_tone(verdict.severity),
                                         view.baseline_title, endpoint_meta(*view.baseline)});
  } else {
    show_not_pinned_card(row, catalog, widths.first);
  }
  const Rect swap_column = Rect::from_min_size(row.cursor(), {42, 78});
  // The full column is claimed before the button is drawn, so card B starts after all 42 units
  // whatever the size of the button.
  row.allocate_rect(swap_column, orvex::Sense::hover());
  const orvex::IconButtonMetrics m = orvex::icon_button::metrics(0, theme.comfortable_density);
  // The button gets its own child area, sized from the icon button's metrics and centred in the
  // column: with a button 28 x 28 it starts 7 from the left and 25 from the top.
  Ui centre = row.new_child(UiBuilder{}
                                .with_id_salt("swap-column")
                                .with_max_rect(Rect::from_center_size(swap_column.center(), m.size))
                                .with_direction(Direction::left_to_right));
  show_swap_button(centre, catalog, view, loaded, actions);
  // These are the values for a dialog without a loaded session: a neutral "READY" badge and the
  // empty title as the meta line. The block below replaces them when a session is loaded; the
  // diagnosis is not shown before that.
  EndpointCard b{widths.second, theme.accent, std::string(catalog.lookup("exp.col_active_b")), Tone::accent, "READY",
                 Tone::neutral, view.session_title, std::string(catalog.lookup("ov.empty_title"))};
  if (loaded) {
    b.badge = verdict_text(view.diagnosis.boundary);
    b.badge_tone = kit::verdict_tone(view.diagnosis.severity);
    b.meta = endpoint_meta(view.session);
  }
  show_endpoint_card(row, b);
  ui.advance_cursor_after_rect(row.min_rect());
}

void show_summary_line(Ui& ui, const orvex::i18n::Catalog& catalog, const domain::compare::ComparisonReport& report) {
  const orvex::Theme theme = orvex::theme::for_ui(ui);
  const SummaryLine line = summary_line(report, catalog, theme);
  const Rect outer = frame(ui, std::nullopt, std::nullopt, line.fill, theme.border, 7, {14, 12, 8, 8}, [&](Ui& inner) {
    split_row(
        inner, "summary",
        [&](Ui& right) {
          right.set_item_spacing({6, right.item_spacing().y});
          // The right side fills from right to left, so the badges are added in reverse to read in
          // their listed order: for X, Y, Z the first one placed is Z, at the edge.
          for (auto it = line.badges.rbegin(); it != line.badges.rend(); ++it) orvex::badge::show(right, it->first, it->second);
        },
        [&](Ui& left) {
          left.set_item_spacing({7, left.item_spacing().y});
          // The icon takes a fixed 14 x 14 before the text, so the truncated text gives way and
          // not the icon.
          const orvex::Response icon = left.allocate_exact_size({14, 14}, orvex::Sense::hover());
          orvex::icons::paint(line.icon, left.painter(), icon.rect, line.icon_colour);
          orvex::label::truncated(left, line.text, FontId{12, kBold}, theme.text);
        });
  });
  left_bar(ui, outer, line.colour);
}

// Shows one measure as a value, a delta badge and two thin bars, A above B, for comparing the
// sides at a glance. Its height of 90 must match the row height in show_kpi_cards.
void show_kpi_card(Ui& ui, float width, const KpiComparison& kpi) {
  const orvex::Theme theme = orvex::theme::for_ui(ui);
  const CompareColors colors = compare_colors(theme.dark);
  const Color tone_colour = kpi_tone_colour(kpi.tone, theme);
  frame(ui, width, 90.0f, theme.surface, theme.border, 8, {10, 10, 8, 8}, [&](Ui& inner) {
    inner.set_width(std::max(width - 20, 90.0f));
    inner.set_item_spacing({inner.item_spacing().x, 4});
    split_row(
        inner, "kpi", [&](Ui& right) { orvex::badge::show(right, kpi.delta, kpi.tone); },
        [&](Ui& left) { orvex::label::truncated(left, kpi.label, FontId{10.5f, kBold}, theme.text_muted); });
    one_line(inner, kpi.value, FontId{17.5f, kBold}, theme.text);
    // The strip is 2 narrower than the content (width - 22 against width - 20), with its own floor
    // of 60 so that the bars never get a negative length.
    const float strip_width = std::max(width - 22, 60.0f);
    const Rect strip = inner.allocate_exact_size({strip_width, 10}, orvex::Sense::hover()).rect;
    const Rect track_a = Rect::from_min_size(strip.min, {strip_width, 3.5f});
    // Two bars of 3.5 with a gap of 2 use 9 of the strip's 10 units.
    const Rect track_b = Rect::from_min_size({strip.min.x, strip.min.y + 5.5f}, {strip_width, 3.5f});
    inner.painter().rect_filled(track_a, CornerRadius::same(2), colors.track);
    inner.painter().rect_filled(track_b, CornerRadius::same(2), colors.track);
    // Zero draws just the empty track. Any positive share gets at least 3 units, so a small value
    // stays visible: on a strip of 178, a fraction of 0.01 would be 1.78 and is drawn as 3, while
    // 0.5 gives 89. A fraction above 1 would run past the track.
    if (kpi.fraction_a > 0) {
      inner.painter().rect_filled(Rect::from_min_size(track_a.min, {std::max(kpi.fraction_a * strip_width, 3.0f), 3.5f}),
                                  CornerRadius::same(2), orvex::color::linear_multiply(colors.amber, 0.85f));
    }
    if (kpi.fraction_b > 0) {
      // B's bar takes the colour of the delta's tone, whereas A's is the amber that also marks the
      // baseline card in the header.
      inner.painter().rect_filled(Rect::from_min_size(track_b.min, {std::max(kpi.fraction_b * strip_width, 3.0f), 3.5f}),
                                  CornerRadius::same(2), tone_colour);
    }
    one_line(inner, kpi.caption, FontId::proportional(10), theme.text_muted);
  });
}

void show_kpi_cards(Ui& ui, const orvex::i18n::Catalog& catalog, const domain::StreamSession& baseline,
                    const domain::StreamSession& current) {
  const auto records = kpi_comparisons(baseline, current, catalog);
  const auto widths = kpi_card_widths(ui.available_size().x);
  const Vec2 origin = ui.cursor();
  Ui row = ui.new_child(UiBuilder{}
                            .with_id_salt("ab-kpis")
                            .with_max_rect(Rect{origin, {INFINITY, origin.y + 90}})
                            .with_direction(Direction::left_to_right));
  row.set_item_spacing({8, row.item_spacing().y});
  // Records and widths are paired by index, so kpi_card_widths() must supply a width for each
  // record; a new record needs a matching width.
  for (std::size_t i = 0; i < records.size(); ++i) show_kpi_card(row, widths[i], records[i]);
  ui.advance_cursor_after_rect(row.min_rect());
}

// The delta column holds the widest of the four badges in this language ("БЕЗ ИЗМЕНЕНИЙ"), with
// the cell's insets on both sides; never narrower than 100.
float delta_column_width(const Ui& ui, const orvex::i18n::Catalog& catalog) {
  float widest = 0.0f;
  // A new status whose badge can appear in the table has to be listed here too, or its text is not
  // measured and may not fit.
  for (const DeltaStatus delta : {DeltaStatus::Same, DeltaStatus::Improved, DeltaStatus::Regressed, DeltaStatus::Changed}) {
    widest = std::max(widest, ui.ctx().fonts().text_width(FontId::proportional(11.0f), catalog.lookup(delta_key(delta))));
  }
  // Rounded up so that a fractional text width is not clipped. A widest text of 80 gives 80 + 14 +
  // 16 + 1 = 111; one of 60 gives 91, which is raised to 100.
  return std::max(100.0f, std::ceil(widest + 14.0f + 2.0f * 8.0f + 1.0f));
}

void show_diff_table(Ui& ui, const orvex::i18n::Catalog& catalog, const domain::compare::ComparisonReport& report) {
  orvex::DataTable table;
  table.id = ui.make_id("rtsp-ab-modal-table");
  // The order here must match the order of the cell calls in the row callback below. The fixed
  // columns take at least 92 + 154 + 100 = 346; the two value columns are flexible and share what
  // remains.
  table.columns = {
      {catalog.lookup("exp.col_category"), orvex::ColumnWidth::fixed(92)},
      {catalog.lookup("exp.col_metric"), orvex::ColumnWidth::fixed(154)},
      {catalog.lookup("exp.col_baseline_a"), orvex::ColumnWidth::flexible(1, 140)},
      {catalog.lookup("exp.col_active_b"), orvex::ColumnWidth::flexible(1, 140)},
      {catalog.lookup("exp.col_delta"), orvex::ColumnWidth::fixed(delta_column_width(ui, catalog))},
  };
  table.row_height = 22;
  table.height = table_height(report.rows.size());
  table.empty_title = "No records to display";
  table.empty_description = "Adjust your active filters or add an item to populate this table.";
  table.solid_scroll_bar = true;
  const std::string label =
      std::string(catalog.lookup("exp.col_baseline_a")) + " / " + std::string(catalog.lookup("exp.col_active_b"));
  table.label = label;
  // The callback gets a row index and reads the report directly, so the count passed here must be
  // that of the same rows.
  orvex::data_table::show(ui, table, report.rows.size(), [&](orvex::TableRow& row, std::size_t index) {
    const domain::compare::ComparisonRow& r = report.rows[index];
    orvex::data_table::muted_cell(row, category_label(catalog, r.category));
    orvex::data_table::text_cell(row, metric_label(catalog, r.metric));
    orvex::data_table::mono_cell(row, r.baseline);
    orvex::data_table::mono_cell(row, r.active);
    orvex::data_table::badge_cell(row, catalog.lookup(delta_key(r.delta)), delta_tone(r.delta));
  });
}

// Shown when there is no baseline or no comparison. It explains the two steps to a comparison and,
// without a loaded session, offers ways to get one.
void show_empty_state(Ui& ui, const orvex::i18n::Catalog& catalog, bool loaded, ActionList& actions) {
  const orvex::Theme theme = orvex::theme::for_ui(ui);
  frame(ui, std::nullopt, std::nullopt, theme.surface, theme.border, 10, {20, 20, 18, 18}, [&](Ui& inner) {
    inner.set_min_width(inner.available_size().x);
    inner.set_item_spacing({inner.item_spacing().x, 12});
    const orvex::FontBook& fonts = inner.ctx().fonts();
    // Taken before anything is placed, so the headline and description share one axis.
    const float centre = inner.available_rect().center().x;
    // The headline and the wrapped description, each row centred.
    const FontId headline_font{14, kBold};
    // Laid out before it is placed, because centring needs its width: around a centre of 400, a
    // headline 120 wide starts at 340. Allocating that rectangle also moves the cursor down for
    // the description.
    const orvex::Galley headline = fonts.layout_single_line(catalog.lookup("cmp.empty_headline"), headline_font);
    const Rect headline_rect =
        inner.allocate_rect(Rect::from_min_size({centre - headline.size.x / 2, inner.cursor().y}, headline.size), orvex::Sense::hover()).rect;
    inner.painter().galley(headline_rect.min, headline, theme.text);
    const FontId body_font = FontId::proportional(12);
    const orvex::Galley body = fonts.layout_wrapped(catalog.lookup("exp.no_baseline"), body_font, inner.available_size().x);
    const Rect body_rect =
        inner.allocate_rect(Rect::from_min_size({centre - body.size.x / 2, inner.cursor().y}, body.size), orvex::Sense::hover()).rect;
    // The wrapped text is painted row by row because its rows differ in length and each is centred
    // on its own. begin and end cut the row out of the full text, and the anchor {0.5, 0} puts its
    // top middle at the given point; with a row height of 16, the third row lies 32 below the
    // first.
    for (std::size_t r = 0; r < body.rows.size(); ++r) {
      const std::string_view text = std::string_view(body.text).substr(body.rows[r].begin, body.rows[r].end - body.rows[r].begin);
      inner.painter().text({centre, body_rect.min.y + body.row_height * float(r)}, {0.5f, 0}, text, body_font, theme.text_muted);
    }

    const PairWidths steps = step_widths(inner.available_size().x);
    const Vec2 origin = inner.cursor();
    // As in the header, the row is bound in height alone; its 84 equals the fixed height of
    // step_card.
    Ui row = inner.new_child(UiBuilder{}
                                 .with_id_salt("steps")
                                 .with_max_rect(Rect{origin, {INFINITY, origin.y + 84}})
                                 .with_direction(Direction::left_to_right));
    row.set_item_spacing({10, row.item_spacing().y});
    step_card(row, steps.first, "01", catalog.lookup("cmp.step1_title"), catalog.lookup("cmp.step1_desc"));
    step_card(row, steps.second, "02", catalog.lookup("cmp.step2_title"), catalog.lookup("cmp.step2_desc"));
    inner.advance_cursor_after_rect(row.min_rect());

    // With a session already loaded, what is missing is the baseline, and the footer's pin button
    // serves for that.
    if (!loaded) {
      inner.horizontal([&](Ui& buttons) {
        buttons.set_item_spacing({10, buttons.item_spacing().y});
        buttons.add_space(empty_buttons_lead(inner.available_size().x));
        orvex::Button open;
        open.label = catalog.lookup("bar.open");
        open.tone = orvex::ButtonVariant::Primary;
        open.size = orvex::SizeVariant::Small;
        open.leading_icon = 51;
        open.min_width = 172;
        if (orvex::button::ui(buttons, open).clicked()) actions.push_back(action::OpenCaptureDialog{});
        orvex::Button sample;
        sample.label = catalog.lookup("menu.load_sample");
        sample.tone = orvex::ButtonVariant::Ghost;
        sample.size = orvex::SizeVariant::Small;
        sample.leading_icon = 177;
        sample.min_width = 172;
        if (orvex::button::ui(buttons, sample).clicked()) actions.push_back(action::LoadSample{});
      });
    }
  });
}

// Records clicks in requests instead of the action list, which leaves the order of the resulting
// actions to push_footer_actions. The right group is laid out first, from the edge inwards, so
// Close stands at the far right with the copy button to its left.
void show_footer(Ui& ui, const orvex::i18n::Catalog& catalog, bool loaded, const CompareView& view,
                 FooterRequests& requests) {
  const Rect available = ui.available_rect();
  Ui right = ui.new_child(UiBuilder{}.with_id_salt("footer-right").with_max_rect(available).with_direction(Direction::right_to_left));
  right.set_item_spacing({6, right.item_spacing().y});
  orvex::Button close;
  close.label = catalog.lookup("cmp.close");
  close.tone = orvex::ButtonVariant::Primary;
  close.size = orvex::SizeVariant::Small;
  if (orvex::button::ui(right, close).clicked()) requests.close = true;
  if (view.comparison) {
    orvex::Button copy;
    copy.label = catalog.lookup("cmp.copy_diff");
    copy.tone = orvex::ButtonVariant::Ghost;
    copy.size = orvex::SizeVariant::Small;
    copy.leading_icon = 79;
    // The Markdown is built on the click, not on each pass. The check around the button guarantees
    // that there is a comparison to read.
    if (orvex::button::ui(right, copy).clicked()) requests.diff = diff_markdown(catalog, *view.comparison);
  }
  const Rect right_used = right.min_rect();
  // The left group may reach to 6 before the leftmost button on the right, so its limit shifts
  // when the copy button appears or goes.
  Ui left = ui.new_child(UiBuilder{}
                             .with_id_salt("footer-left")
                             .with_max_rect(Rect{available.min, {right_used.min.x - 6, available.max.y}})
                             .with_direction(Direction::left_to_right));
  left.set_item_spacing({6, left.item_spacing().y});
  left.scope(UiBuilder{}.with_id_salt("pin").with_disabled(!loaded), [&](Ui& pin_scope) {
    orvex::Button pin;
    pin.label = catalog.lookup("ov.pin_a");
    pin.tone = orvex::ButtonVariant::Secondary;
    pin.size = orvex::SizeVariant::Small;
    pin.leading_icon = 47;
    // loaded is tested again here, so an empty session cannot be pinned as the baseline.
    if (orvex::button::ui(pin_scope, pin).clicked() && loaded) requests.pin = true;
  });
  // Depends on the baseline alone, so a baseline can be cleared even when no comparison exists.
  if (view.baseline) {
    orvex::Button clear;
    clear.label = catalog.lookup("exp.clear_a");
    clear.tone = orvex::ButtonVariant::Ghost;
    clear.size = orvex::SizeVariant::Small;
    clear.leading_icon = 81;
    if (orvex::button::ui(left, clear).clicked()) requests.clear = true;
  }
  // Both groups count towards the footer's height, so the taller one decides it.
  ui.advance_cursor_after_rect(left.min_rect().union_with(right_used));
}

void push_footer_actions(const FooterRequests& requests, const orvex::i18n::Catalog& catalog, ActionList& actions) {
  // Requests are tested independently and queued in a fixed order: pin, clear, copy. For the copy,
  // the presence of diff counts and not its length, so even an empty text would be queued.
  if (requests.pin) actions.push_back(action::PinBaselineA{});
  if (requests.clear) actions.push_back(action::ClearBaseline{});
  if (requests.diff) actions.push_back(action::CopyText{std::string(catalog.lookup("cmp.copy_diff")), *requests.diff});
}

void show_compare_dialog(orvex::Context& ctx, const CompareView& view, CompareDraft& draft, ActionList& actions) {
  const orvex::i18n::Catalog catalog = services::i18n::app_catalog(ctx);
  const bool loaded = session_loaded(view);
  // Lives for this pass alone, so a click is turned into an action once and does not repeat on the
  // next frame.
  FooterRequests requests;
  orvex::Modal options;
  options.id = orvex::Id::from_name("korvane-compare");
  options.title = catalog.lookup("exp.compare_title");
  options.subtitle = catalog.lookup("cmp.subtitle");
  options.close_label = "Close";
  options.width = 820;
  options.tone = 5;
  options.show_close = true;
  options.close_on_escape = true;
  options.close_on_scrim_click = true;
  // Both callbacks capture locals by reference and are meant to run inside this call. Actions from
  // the body are therefore already in the list when the footer's are added.
  const orvex::ModalResponse response = orvex::modal::show(
      ctx, options,
      [&](Ui& body) {
        body.set_min_width(body.available_size().x);
        body.set_item_spacing({body.item_spacing().x, 10});
        show_ab_header(body, catalog, view, loaded, actions);
        // Both are tested because both are dereferenced below; a baseline whose comparison is
        // absent gets the empty state too.
        if (view.baseline && view.comparison) {
          show_summary_line(body, catalog, *view.comparison);
          show_kpi_cards(body, catalog, *view.baseline, view.session);
          show_diff_table(body, catalog, *view.comparison);
        } else {
          show_empty_state(body, catalog, loaded, actions);
        }
      },
      [&](Ui& footer) { show_footer(footer, catalog, loaded, view, requests); });
  push_footer_actions(requests, catalog, actions);
  // The modal reports its own ways of closing, and the footer's Close button arrives through
  // requests. Closing comes after the actions are queued, so a click from the same pass is not
  // lost. This function just clears the flag; opening the dialog again is up to the owner of the
  // draft.
  if (response.closed || requests.close) draft.open = false;
}

}  // namespace korvane::ui::compare
