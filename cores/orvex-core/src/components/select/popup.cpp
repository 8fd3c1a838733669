/*
 * Lays out and runs the body of the select's dropdown: an optional search field with a separator,
 * then a scrolling list of options or the no-match text. popup_body normalizes the query once,
 * filters the items with it and passes the resulting index and pointer pairs first to the
 * arrow-key step, then to the row drawing. Both write straight through PopupState::selected and
 * raise its changed flag. Indexes stay positions in the full item list, so filtering does not
 * shift what is selected. The pairs point into the item vector, which must stay unmodified until
 * the rows are done.
 */
#include "components/select/popup.hpp"

#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>

#include "components/accessibility/widget_access.hpp"
#include "components/input/keyboard_steps.hpp"
#include "components/search_field/widget.hpp"
#include "components/text/text_layout.hpp"
#include "icons/paint.hpp"
#include "toolkit/layers.hpp"

namespace korvane::orvex::select {
namespace {

constexpr IconId kCheckIcon = 131;

// Must derive the same id as the code that opens the popup, or the close in option_rows would miss
// it.
Id popup_id(Id select_id) { return select_id.with("popup"); }

// Paints one option row; returns whether its text is cut off.
bool paint_row(Ui& ui, const Response& row, const SelectItem& item, bool current, const Theme& theme) {
  Painter painter = ui.painter().with_clip_rect(ui.clip_rect().intersect(row.rect));
  if (!item.enabled) painter.multiply_opacity(0.45f);
  const Rect rect = row.rect;
  const bool focused = row.focus_ring;
  // Hover and focus take the full tint and win over the weaker one of the current option, which
  // then still shows by its text colour and check mark.
  if (row.hovered || focused) {
    painter.rect_filled(rect, CornerRadius::same(6.0f), theme.accent_subtle);
  } else if (current) {
    painter.rect_filled(rect, CornerRadius::same(6.0f), theme.accent_subtle.scaled(0.55f));
    const float bar_height = std::max(rect.height() - 10.0f, 8.0f);
    painter.rect_filled(Rect::from_center_size({rect.left() + 2.5f, rect.center().y}, {2.5f, bar_height}),
                        CornerRadius::same(2.0f), theme.accent);
  }
  if (focused) painter.rect_stroke(rect.shrink(0.5f), CornerRadius::same(5.0f), Stroke{1.0f, theme.accent}, StrokeKind::middle);
  const Color text_color = current ? theme.accent_strong : theme.text;
  float x = rect.left() + 8.0f;
  if (item.icon != kNoIcon) {
    icons::paint(item.icon, painter, Rect::from_min_size({x, rect.center().y - 7.5f}, {15.0f, 15.0f}), text_color);
    x += 22.0f;
  }
  // The last 24 units are kept for the check mark, which spans 20.25 to 5.75 units from the right
  // edge. Rows that are not current keep them too, so text does not move with the selection.
  const float text_right = rect.right() - 24.0f;
  const float usable = std::max(text_right - x, 8.0f);
  const Painter text_painter = painter.with_clip_rect(painter.clip_rect().intersect(Rect{{x, rect.top()}, {text_right, rect.bottom()}}));
  const FontBook& fonts = ui.ctx().fonts();
  const Galley label = paint::layout_text(fonts, item.label, FontId::proportional(13.0f));
  // Compares the full layout width: the clip merely hides the excess, so this is what tells the
  // caller to offer a tooltip.
  bool truncated = label.size.x > usable;
  if (item.detail) {
    const Galley detail = paint::layout_text(fonts, *item.detail, FontId::proportional(11.0f));
    text_painter.galley({x, rect.top() + 5.0f}, label, text_color);
    text_painter.galley({x, rect.top() + 22.0f}, detail, theme.text_muted);
    truncated = truncated || detail.size.x > usable;
  } else {
    text_painter.galley({x, rect.center().y - label.size.y * 0.5f}, label, text_color);
  }
  if (current) {
    icons::paint(kCheckIcon, painter, Rect::from_center_size({rect.right() - 13.0f, rect.center().y}, {14.5f, 14.5f}),
                 theme.accent_strong);
  }
  return truncated;
}

void option_rows(PopupState& state, const std::vector<FilteredOption>& filtered, Ui& ui) {
  ui.set_item_spacing({ui.item_spacing().x, 2.0f});
  std::optional<std::size_t>& selected = *state.selected;
  for (const auto& [index, item] : filtered) {
    const float height = item->detail ? 40.0f : 28.0f;
    Ui row_scope = ui.new_child(UiBuilder{}.with_disabled(!item->enabled).with_max_rect(
        Rect::from_min_size(ui.cursor(), {ui.available_size().x, height})));
    const Response row = row_scope.allocate_exact_size({ui.available_size().x, height}, Sense::click_sense());
    // The row lives in a child scope, so the list's own cursor is moved past it by hand. This
    // happens for rows outside the clip as well, which keeps the scroll height right.
    ui.advance_cursor_after_rect(row.rect);
    const bool current = selected == index;
    const bool enabled = item->enabled;
    // clang 14 cannot capture a structured binding; an init-capture copies the pointer.
    row.widget_info([&, option = item] { return describe::option(option->label, enabled, current); });
    bool truncated = false;
    // Rows scrolled out of view skip text layout and painting; truncated stays false for them, so
    // they get no tooltip.
    if (ui.clip_rect().intersects(row.rect)) truncated = paint_row(row_scope, row, *item, current, state.theme);
    if (truncated && row.hovered) {
      std::string full(item->label);
      if (item->detail) full.append("\n").append(*item->detail);
      popup::tooltip_text(row_scope, row, full);
    }
    if (row.clicked() && enabled) {
      // Clicking the option that is already selected closes the popup without reporting a change.
      if (selected != index) {
        selected = index;
        state.changed = true;
      }
      popup::close(ui.ctx(), popup_id(state.select_id));
    }
  }
}

}  // namespace

std::string lower_case(std::string_view text) {
  std::string out;
  icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), std::int32_t(text.size()))).toLower(icu::Locale::getRoot()).toUTF8String(out);
  return out;
}

std::string normalize_query(std::string_view query) {
  icu::UnicodeString text = icu::UnicodeString::fromUTF8(icu::StringPiece(query.data(), std::int32_t(query.size())));
  // Unicode white space (no-break and ideographic spaces too), by code point from both ends.
  std::int32_t begin = 0;
  // Lengths and indexes count UTF-16 units, so moveIndex32 steps over a surrogate pair as a whole.
  // For "  Ab " begin stops at 2 and end at 4, giving "ab"; a query of spaces alone gives an empty
  // string, which matches every option.
  std::int32_t end = text.length();
  while (begin < end && u_hasBinaryProperty(text.char32At(begin), UCHAR_WHITE_SPACE)) begin = text.moveIndex32(begin, 1);
  while (end > begin) {
    const std::int32_t last = text.moveIndex32(end, -1);
    if (!u_hasBinaryProperty(text.char32At(last), UCHAR_WHITE_SPACE)) break;
    end = last;
  }
  std::string out;
  text.tempSubStringBetween(begin, end).toLower(icu::Locale::getRoot()).toUTF8String(out);
  return out;
}

// The query must already be lower-cased, as only the item's side is folded here.
bool option_matches(std::string_view lower_query, const SelectItem& item) {
  if (lower_query.empty()) return true;
  if (lower_case(item.label).find(lower_query) != std::string::npos) return true;
  return item.detail && lower_case(*item.detail).find(lower_query) != std::string::npos;
}

std::vector<FilteredOption> filter_options(const std::vector<SelectItem>& items, std::string_view lower_query) {
  std::vector<FilteredOption> out;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (option_matches(lower_query, items[i])) out.emplace_back(i, &items[i]);
  }
  return out;
}

std::vector<std::size_t> enabled_options(const std::vector<FilteredOption>& filtered) {
  std::vector<std::size_t> out;
  for (const auto& [index, item] : filtered) {
    if (item->enabled) out.push_back(index);
  }
  return out;
}

std::optional<std::size_t> step_target(const std::vector<std::size_t>& enabled, std::optional<std::size_t> selected,
                                       int step) {
  if (enabled.empty()) return std::nullopt;
  // A selection that is missing, disabled or filtered out is not found, so the step enters the
  // list afresh: down lands on the first enabled option, up on the last.
  const auto it = selected ? std::find(enabled.begin(), enabled.end(), *selected) : enabled.end();
  if (it == enabled.end()) return step < 0 ? enabled.back() : enabled.front();
  const auto n = std::ptrdiff_t(enabled.size());
  // Adding n is needed because % keeps the sign. With enabled {0, 2, 5}, selected 0 and step -1:
  // -1 % 3 is -1, plus 3 is 2, so the target is 5.
  const std::ptrdiff_t position = ((it - enabled.begin() + step) % n + n) % n;
  return enabled[std::size_t(position)];
}

// Moves the selection itself, not a separate highlight, and leaves the popup open. Returns false
// when nothing changes, such as when the sole enabled option is already selected.
bool keyboard_navigate(Ui& ui, const std::vector<FilteredOption>& filtered, std::optional<std::size_t>& selected) {
  const std::vector<std::size_t> enabled = enabled_options(filtered);
  if (enabled.empty()) return false;
  const auto [pressed, step] = arrow_step(ui.ctx());
  if (!pressed) return false;
  const std::optional<std::size_t> target = step_target(enabled, selected, step);
  if (!target || target == selected) return false;
  selected = target;
  return true;
}

void popup_body(PopupState& state, Ui& ui) {
  const float content_width = std::max(state.popup_width - 14.0f, 80.0f);
  ui.set_width(content_width);
  // The pieces follow each other at the given spaces only: the spacing of the region that holds
  // the select must not open gaps around the search field and the separator.
  ui.set_item_spacing({ui.item_spacing().x, 0.0f});
  std::string lower_query;
  if (state.search != nullptr && *state.search) {
    const SelectSearch& search = **state.search;
    ui.add_space(2.0f);
    const float search_width = std::max(ui.available_size().x - 4.0f, 72.0f);
    const Id search_id = state.select_id.with("search");
    const SearchFieldResponse found = search_field::show(
        ui, SearchField{.text = search.query, .width = search_width, .id = search_id, .hint = search.hint,
                        .clear_label = state.clear_label, .size = SizeVariant::Small});
    if (state.opened_this_frame) ui.ctx().request_focus(found.response.id);
    // Normalized after the field has run, so an edit it makes to the query filters the list in
    // this same frame.
    lower_query = normalize_query(search.query);
    ui.add_space(3.0f);
    const Response band = ui.allocate_exact_size({ui.available_size().x, 6.0f}, Sense::hover());
    ui.painter().line_segment({band.rect.left(), band.rect.center().y}, {band.rect.right(), band.rect.center().y},
                              Stroke{1.0f, state.theme.border});
    ui.add_space(2.0f);
  }
  const std::vector<FilteredOption> filtered = filter_options(*state.items, lower_query);
  // Runs before the rows are drawn so that they already show the new selection, and sees only
  // options that passed the filter.
  if (keyboard_navigate(ui, filtered, *state.selected)) state.changed = true;
  if (!filtered.empty()) {
    ScrollAreaOptions scroll;
    scroll.id_salt = "options-scroll";
    scroll.max_height = 256.0f;
    vertical_scroll_area(ui, scroll, [&](Ui& list) { option_rows(state, filtered, list); });
  } else {
    ui.add_space(8.0f);
    const Galley galley = ui.ctx().fonts().layout_wrapped(state.empty_text, FontId::proportional(12.0f), content_width);
    const float x = ui.cursor().x + std::max((content_width - galley.size.x) * 0.5f, 0.0f);
    const Response label = ui.allocate_exact_size({content_width, galley.size.y}, Sense::hover());
    ui.painter().galley({x, label.rect.top()}, galley, state.theme.text_muted);
    const bool enabled = ui.is_enabled();
    label.widget_info([&] { return describe::plain_label(state.empty_text, enabled); });
    ui.add_space(8.0f);
  }
}

}  // namespace korvane::orvex::select
