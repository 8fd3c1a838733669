/*
 * Draws a centred column of icon, title, wrapped description and three equally wide buttons, and
 * turns a click into an entry in the caller's action list. show_empty_state takes the buttons from
 * empty_state_buttons, measures their labels, has empty_state_row work out the geometry and hands
 * the clicked index to empty_state_action. Buttons and actions are tied together by position
 * alone, and both sides choose the first one by the same test on the URL.
 */
#include "ui/overview/empty_state.hpp"

#include <algorithm>
#include <cmath>

#include "common/unicode_whitespace.hpp"
#include "components/button/button.hpp"
#include "components/label/label.hpp"
#include "icons/paint.hpp"
#include "theme/theme.hpp"

namespace korvane::ui::overview {


using orvex::ButtonVariant;
using orvex::Direction;
using orvex::FontId;
using orvex::Rect;
using orvex::Ui;
using orvex::UiBuilder;

namespace {
// A field holding nothing but whitespace counts as empty, so it offers the live wall and not a
// probe.
bool url_typed(std::string_view url) { return !common::trim_unicode_whitespace(url).empty(); }
}  // namespace

// The order here is a contract with empty_state_action, which gets only the index: reordering or
// inserting an entry means changing both.
std::array<EmptyStateButton, 3> empty_state_buttons(std::string_view url) {
  const EmptyStateButton first = url_typed(url) ? EmptyStateButton{"startup.probe_now", ButtonVariant::Primary, 104}
                                                : EmptyStateButton{"tab.wall", ButtonVariant::Primary, 202};
  return {first, EmptyStateButton{"bar.open", ButtonVariant::Secondary, 51},
          EmptyStateButton{"menu.load_sample", ButtonVariant::Ghost, 177}};
}

OverviewAction empty_state_action(std::size_t position, const OverviewDraft& draft) {
  if (position == 0) {
    if (url_typed(draft.url)) return action::StartProbe{};
    return action::SelectTab{Tab::LiveWall};
  }
  if (position == 1) return action::OpenCaptureDialog{};
  return action::LoadSample{};
}

float empty_state_label_size(bool comfortable) { return comfortable ? 13.0f : 12.0f; }

// The widest label plus padding sets the shared width, at least 140 unless a third of the row,
// less its two gaps, is smaller. Comfortable labels of 80, 110 and 90 in a width of 600 give
// max(140, 110 + 46) = 156, under the cap of 580 / 3 = 193.3, and an offset of (600 - 488) / 2 =
// 56.
ButtonRow empty_state_row(std::span<const float> label_widths, bool comfortable, float available_width) {
  ButtonRow row;
  row.label_size = empty_state_label_size(comfortable);
  const float padding = comfortable ? 46.0f : 38.5f;
  row.row_height = comfortable ? 28.0f : 24.0f;
  float j = 140;
  for (const float w : label_widths) j = std::max(j, w + padding);
  row.row_width = std::max(available_width, 340.0f);
  const float n = std::max((row.row_width - 20) / 3, 100.0f);
  row.button_width = std::ceil(std::min(j, n));
  // Rounding up can make the group wider than the row: at 340 the cap is 106.7, the buttons become
  // 107 and the group 341, so the offset is held at 0 instead of going negative.
  row.group_offset = std::max((row.row_width - (3 * row.button_width + 20)) / 2, 0.0f);
  return row;
}

void show_empty_state(Ui& ui, orvex::Color text, orvex::Color text_muted, orvex::Color accent_strong,
                      const orvex::i18n::Catalog& catalog, const OverviewDraft& draft, bool comfortable, ActionList& actions) {
  ui.set_item_spacing({ui.item_spacing().x, 9});
  const float centre = ui.available_rect().center().x;
  // Each element is centred on the region's middle.
  const auto centred_rect = [&](orvex::Vec2 size) { return Rect::from_min_size({centre - size.x / 2, ui.cursor().y}, size); };

  // centred_rect reads the cursor when called, so each element must be allocated before the rect
  // of the next is computed.
  const orvex::Response icon = ui.allocate_rect(centred_rect({26, 26}), orvex::Sense::hover());
  orvex::icons::paint(177, ui.painter(), icon.rect, accent_strong);

  const FontId title_font{16, "orvex-emphasis"};
  const orvex::Galley title = ui.ctx().fonts().layout_single_line(catalog.lookup("ov.empty_title"), title_font);
  const orvex::Response title_rect = ui.allocate_rect(centred_rect(title.size), orvex::Sense::hover());
  ui.painter().galley(title_rect.rect.min, title, text);

  const float wrap = std::max(ui.available_size().x, 1.0f);
  const orvex::Galley desc = ui.ctx().fonts().layout_wrapped(catalog.lookup("ov.empty_desc"), FontId::proportional(12), wrap);
  const orvex::Response desc_rect = ui.allocate_rect(centred_rect(desc.size), orvex::Sense::hover());
  // Each wrapped row is centred too.
  for (const orvex::GalleyRow& r : desc.rows) {
    const std::string_view line = std::string_view(desc.text).substr(r.begin, r.end - r.begin);
    // The row number comes from the element's address, so the loop has to bind by reference; a
    // copy would give a meaningless index.
    const float y = desc_rect.rect.min.y + desc.row_height * float(&r - desc.rows.data());
    ui.painter().text({centre, y}, {0.5f, 0}, line, FontId::proportional(12), text_muted);
  }
  ui.add_space(4);

  const auto buttons = empty_state_buttons(draft.url);
  std::array<float, 3> widths{};
  const FontId label_font = FontId::proportional(empty_state_label_size(comfortable));
  for (std::size_t i = 0; i < buttons.size(); ++i) widths[i] = ui.ctx().fonts().text_width(label_font, catalog.lookup(buttons[i].key));
  const ButtonRow row = empty_state_row(widths, comfortable, ui.available_size().x);
  const Rect row_rect = Rect::from_min_size({ui.available_rect().min.x, ui.cursor().y}, {row.row_width, row.row_height});
  ui.allocate_rect(row_rect, orvex::Sense::hover());
  Ui group = ui.new_child(UiBuilder{}
                              .with_id_salt("empty-state-buttons")
                              .with_max_rect(Rect{{row_rect.min.x + row.group_offset, row_rect.min.y}, {INFINITY, row_rect.max.y}})
                              .with_direction(Direction::left_to_right));
  // Two gaps of 10 are the 20 that empty_state_row counts; changing one without the other puts the
  // group off centre.
  group.set_item_spacing({10, group.item_spacing().y});
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    orvex::Button b;
    b.label = catalog.lookup(buttons[i].key);
    b.tone = buttons[i].tone;
    b.leading_icon = buttons[i].icon;
    b.size = orvex::SizeVariant::Default;
    b.min_width = row.button_width;
    if (orvex::button::ui(group, b).clicked()) actions.push_back(empty_state_action(i, draft));
  }
}

}  // namespace korvane::ui::overview
