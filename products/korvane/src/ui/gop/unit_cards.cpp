// The codec spec card and the access-unit inspector under the GOP chart.
#include "components/badge/badge.hpp"
#include "components/card/widget.hpp"
#include "components/key_value_row/widget.hpp"
#include "components/label/label.hpp"
#include "components/section_heading/widget.hpp"
#include "theme/theme.hpp"
#include "components/fade/linear_fade.hpp"
#include "toolkit/layers.hpp"
#include "ui/gop/unit_figures.hpp"
#include "ui/kit/wrapping_row.hpp"
#include "ui/gop/xray_page.hpp"
#include "ui/kit/card_heading.hpp"

namespace korvane::ui::gop {

using orvex::FontId;
using orvex::Rect;
using orvex::Ui;

namespace {

// Shared by both cards, so they keep a common minimum height even when one has few rows.
constexpr float kCardMinHeight = 312;

// A key/value row whose value is cut to one line at 12 pt, the whole text shown on hover.
void long_value_row(Ui& ui, const FactRow& row) {
  const orvex::Theme theme = orvex::theme::for_ui(ui);
  const orvex::FontBook& fonts = ui.ctx().fonts();
  const FontId label_font = FontId::proportional(12.5f);
  const FontId value_font = row.monospace ? FontId::monospace(12) : FontId::proportional(12);
  // Uses the height function of the plain key/value row, so long and plain rows line up in one
  // card.
  const float height = orvex::key_value_row::row_height(theme.comfortable_density);
  const orvex::Response line = ui.allocate_exact_size({ui.available_size().x, height}, orvex::Sense::hover());
  const float label_width = fonts.text_width(label_font, row.label);
  // Keeps a gap of 12 between label and value: a 300 wide row with a 90 wide label leaves 198. The
  // clamp stops a label wider than the row from giving a negative width.
  const float room = std::max(line.rect.width() - label_width - 12, 0.0f);
  const std::string shown = fonts.elide_single_line(row.value, value_font, room);
  const float cy = line.rect.center().y;
  if (ui.is_visible()) {
    ui.painter().text({line.rect.left(), cy}, {0, 0.5f}, row.label, label_font, theme.text_muted);
    ui.painter().text({line.rect.right(), cy}, {1, 0.5f}, shown, value_font, theme.text);
  }
  // The elided text differs from the value only when something was cut, so values that fit get no
  // tooltip.
  if (shown != row.value) orvex::popup::tooltip_text(ui, line, row.value);
  if (row.hairline) {
    // The rule takes its own 1 high strip in the layout, which makes a row with a hairline that
    // much taller.
    const orvex::Response rule = ui.allocate_exact_size({ui.available_size().x, 1.0f}, orvex::Sense::hover());
    const float y = rule.rect.center().y;
    ui.painter().line_segment({rule.rect.left(), y}, {rule.rect.right(), y},
                              orvex::Stroke{1.0f, orvex::color::linear_multiply(theme.border, 0.75f)});
  }
}

// Sets the vertical item spacing of the given Ui to 0 and does not restore it, so rows and
// hairlines touch. A caller that adds more content afterwards should pass a child Ui, as the
// inspector does.
void fact_rows(Ui& ui, const std::vector<FactRow>& rows) {
  ui.set_item_spacing({ui.item_spacing().x, 0});
  for (const FactRow& row : rows) {
    if (row.long_value) {
      long_value_row(ui, row);
    } else {
      orvex::key_value_row::show(ui, row.label, row.value, row.monospace, row.hairline);
    }
  }
}

void heading(Ui& ui, std::string_view title, std::uint8_t icon) {
  orvex::SectionHeading options;
  options.title = title;
  options.icon = icon;
  orvex::section_heading::show(ui, options);
  ui.add_space(4);
}

}  // namespace

// The rows are the last thing in this card, so they can go straight into the card's own Ui.
void show_spec_card(Ui& ui, const XrayView& view) {
  orvex::card::show(kit::outlined_card(kCardMinHeight), ui, nullptr, [&](Ui& body) {
    heading(body, view.catalog.lookup("gop.spec_title"), 56);
    fact_rows(body, spec_rows(view.session, view.catalog));
  });
}

void show_frame_inspector(Ui& ui, const XrayView& view, const XrayDraft& draft) {
  orvex::card::show(kit::outlined_card(kCardMinHeight), ui, nullptr, [&](Ui& body) {
    const orvex::Theme theme = orvex::theme::for_ui(body);
    heading(body, view.catalog.lookup("gop.inspector_title"), 177);
    const domain::AccessUnitFrame* unit = inspected_unit(view.session.access_units, draft.selected_frame);
    // Null means that there are no units at all, since a missing or out-of-range selection falls
    // back to the first unit. The return leaves only the card's body, so the card and its heading
    // still show.
    if (unit == nullptr) {
      orvex::label::show(body, view.catalog.lookup("gop.empty"), FontId::proportional(12), theme.text_muted);
      return;
    }
    {
      // The inner braces end the row's lifetime before the space and the fact rows below are laid
      // out.
      kit::WrappingRow row(body, "rtsp-gop-unit-badges", body.item_spacing());
      for (const UnitBadge& badge : unit_badges(*unit, view.catalog)) {
        row.item([&](Ui& item) { orvex::badge::show(item, badge.text, badge.tone); });
      }
    }
    body.add_space(4);
    // A child Ui takes the zero spacing that fact_rows sets, so the body keeps its own spacing for
    // the warnings.
    Ui rows = body.new_child(orvex::UiBuilder{}.with_id_salt("rtsp-gop-unit-rows").with_direction(orvex::Direction::top_down));
    fact_rows(rows, unit_rows(*unit, view.catalog));
    // Moves the body past the child's rows, so that the warnings start below them instead of on
    // top.
    body.advance_cursor_after_rect(rows.min_rect());
    const auto warnings = unit_warning_lines(*unit);
    // Returns before the gap is added, so a unit without warnings gets no extra space at the
    // bottom.
    if (warnings.empty()) return;
    body.add_space(6);
    for (const std::string& warning : warnings) {
      orvex::label::show(body, warning, FontId::proportional(11.5f), theme.danger);
    }
  });
}

}  // namespace korvane::ui::gop
