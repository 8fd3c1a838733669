/*
 * Draws a row of tabs in an immediate-mode ui and turns clicks and key steps into a new selected
 * index. Each call of show measures the labels, settles the strip's width, shares it among the
 * tabs, then interacts with and paints them from left to right. The caller owns the Tabs object:
 * the selected index in it is changed in place, and a difference from its value at the start marks
 * the returned response as changed. Tab ids are built from positions, and the key handling after
 * the loop rebuilds them the same way to move focus.
 */
#include "components/tabs/widget.hpp"

#include <numeric>

#include "components/accessibility/widget_access.hpp"
#include "components/fade/linear_fade.hpp"
#include "components/input/keyboard_steps.hpp"
#include "icons/paint.hpp"
#include "theme/color_mix.hpp"
#include "toolkit/layers.hpp"

namespace korvane::orvex::tabs {
namespace {

// State of one tab for one paint pass, worked out by show so that paint_tab needs no input
// handling. dimmed is set only for a disabled tab inside an enabled ui.
struct TabLook {
  bool current = false;
  bool hovered = false;
  bool focused = false;
  bool dimmed = false;
};

// Paints the tab; returns whether its label had to be elided to fit.
bool paint_tab(Ui& ui, const Theme& theme, const TabItem& tab, const TabMeasure& measure, const Rect& r,
               const Rect& strip, TabStyle style, float icon_size, const TabLook& look) {
  // This painter clips to the tab and carries the dimming. The underline and the focus ring go
  // through ui.painter() instead, so neither the clip nor the 0.45 opacity applies to them.
  Painter painter = ui.painter().with_clip_rect(ui.clip_rect().intersect(r));
  if (look.dimmed) painter.multiply_opacity(0.45f);
  const Color between = color::lerp(theme.text_muted, theme.text, 0.72f);
  Color label_color = theme.text_muted;
  if (style == TabStyle::Segmented) {
    if (look.current) {
      painter.rect(r, CornerRadius::same(4), theme.surface_raised, Stroke{1.0f, theme.border}, StrokeKind::inside);
      label_color = theme.text;
    } else if (look.hovered) {
      painter.rect_filled(r, CornerRadius::same(4), color::linear_multiply(theme.accent_subtle, 0.45f));
      label_color = between;
    }
  } else {
    if (look.current) {
      ui.painter().rect_filled(Rect{{r.left() + 6.0f, strip.bottom() - 2.0f}, {r.right() - 6.0f, strip.bottom()}},
                               CornerRadius::same(1), theme.accent);
      label_color = theme.text;
    } else if (look.hovered) {
      painter.rect_filled(Rect{{r.left() + 2.0f, r.top() + 3.0f}, {r.right() - 2.0f, r.bottom() - 4.0f}}, CornerRadius::same(6),
                          color::linear_multiply(theme.accent_subtle, 0.55f));
      label_color = between;
    }
  }
  // Icon id 230 means that the tab has no icon. measure_item makes the same test, and the two must
  // agree or the measured width won't fit what is painted.
  const bool has_icon = tab.icon != 230;
  // The pill adds 5 on each side of its text but is at least 18 wide: a badge of 6 gets 18, one of
  // 20 gets 30.
  const float badge_pill = measure.badge ? std::max(measure.badge->size.x + 10.0f, 18.0f) : 0.0f;
  const float around_label = (has_icon ? icon_size + 5.0f : 0.0f) + (measure.badge ? badge_pill + 6.0f : 0.0f);
  // A strip shrunk below its natural width elides the labels that no longer fit.
  const float label_room = std::max(r.width() - 16.0f - around_label, 0.0f);
  // The half pixel keeps a label whole when it misses by a rounding error. A tab 100 wide with a
  // 15 icon and no badge leaves 100 - 16 - 20 = 64, so a label of 64.4 stays and one of 65 is
  // elided.
  const bool elided = measure.label.size.x > label_room + 0.5f;
  const Galley label =
      elided ? ui.ctx().fonts().layout_single_line(
                   ui.ctx().fonts().elide_single_line(measure.label.text, measure.label.font, label_room), measure.label.font)
             : measure.label;
  const float content = around_label + label.size.x;
  // Icon, label and badge are centred as one group, but the group starts no further left than the
  // 8 of padding.
  float x = std::max(r.left() + 8.0f, r.center().x - content * 0.5f);
  const float cy = r.center().y;
  if (has_icon) {
    icons::paint(tab.icon, painter, Rect::from_min_size({x, cy - icon_size * 0.5f}, {icon_size, icon_size}),
                 look.current ? theme.accent_strong : label_color);
    x += icon_size + 5.0f;
  }
  paint_text(painter, {x, cy - label.size.y * 0.5f}, label, label_color);
  if (measure.badge) {
    const float left = x + label.size.x + 6.0f;
    const Rect pill{{left, cy - 8.0f}, {left + badge_pill, cy + 8.0f}};
    // A pill that would end within 4 of the tab's right edge is left out whole, although its width
    // was already taken from label_room.
    if (pill.right() <= r.right() - 4.0f) {
      painter.rect_filled(pill, CornerRadius::same(8), look.current ? theme.accent_subtle : theme.background);
      paint_text(painter, pill.center() - measure.badge->size * 0.5f, *measure.badge,
                 look.current ? theme.accent_strong : theme.text_muted);
    }
  }
  if (look.focused) ui.painter().rect_stroke(r.shrink(1.0f), CornerRadius::same(5), Stroke{1.5f, theme.accent}, StrokeKind::inside);
  return elided;
}

}  // namespace

TabMetrics metrics(TabStyle style, SizeVariant size, bool comfortable) {
  // Default is settled by density before the switch, so the switch's default branch handles
  // Medium.
  if (size == SizeVariant::Default) size = comfortable ? SizeVariant::Medium : SizeVariant::Small;
  float height = 28.0f, font = 13.0f;
  const bool segmented = style == TabStyle::Segmented;
  switch (size) {
    case SizeVariant::Small: height = segmented ? 24.0f : 30.0f; font = segmented ? 12.0f : 13.0f; break;
    case SizeVariant::Large: height = segmented ? 34.0f : 38.0f; font = segmented ? 13.5f : 13.0f; break;
    default: height = segmented ? 28.0f : 34.0f; font = 13.0f; break;
  }
  // Only the small segmented strip is 24 high and takes 13.5; the other combinations are higher
  // and take 15.
  return {height, font, height > 24.0f ? 15.0f : 13.5f, segmented ? 2.0f : 4.0f, segmented ? 2.0f : 0.0f};
}

// The floors win over the room there is: with 50 available, a strip whose natural total is 200
// becomes 80 wide, or 120 with fill_width.
float strip_width(float natural_total, float available, bool fill_width) {
  if (fill_width) return std::max(available, 120.0f);
  return std::min(natural_total, std::max(available, 80.0f));
}

std::vector<float> tab_widths(const std::vector<float>& natural, float strip, const TabMetrics& m, bool fill_width) {
  const auto n = float(natural.size());
  const float space = std::max(strip - 2.0f * m.inset - m.gap * (n - 1.0f), 1.0f);
  if (fill_width) return std::vector<float>(natural.size(), space / n);
  const float sum = std::accumulate(natural.begin(), natural.end(), 0.0f);
  const float total = m.gap * (n - 1.0f) + sum + 2.0f * m.inset;
  const float factor = total <= strip ? 1.0f : space / std::max(sum, 1.0f);
  std::vector<float> widths;
  for (float w : natural) widths.push_back(w * factor);
  return widths;
}

std::vector<TabMeasure> measure(const Ui& ui, const std::vector<TabItem>& tabs, float font_size, float icon_size) {
  std::vector<TabMeasure> result;
  for (const TabItem& tab : tabs) {
    result.push_back(measure_item(ui.ctx().fonts(), tab, FontId::proportional(font_size), FontId::proportional(10.5f), icon_size));
  }
  return result;
}

void paint_text(const Painter& painter, Vec2 position, const Galley& galley, Color color) { painter.galley(position, galley, color); }

Response show(Ui& ui, Tabs& options) {
  const Theme theme = theme::for_ui(ui);
  const Id strip_id = ui.id().with(options.id);
  // Must come before the clamp below: with no tabs, n - 1 would wrap round to the largest
  // std::size_t.
  if (options.tabs.empty()) return ui.allocate_exact_size({0.0f, 0.0f}, Sense::hover());
  const std::size_t n = options.tabs.size();
  options.selected = std::min(options.selected, n - 1);
  // Taken after the clamp, so that pulling a stale index back, such as 5 to 2 with three tabs,
  // isn't reported as a change.
  const std::size_t selected_before = options.selected;
  const TabMetrics m = metrics(options.style, options.size, theme.comfortable_density);
  const std::vector<TabMeasure> measures = measure(ui, options.tabs, m.font_size, m.icon_size);
  std::vector<float> natural;
  for (const TabMeasure& t : measures) natural.push_back(t.width);
  // Has to match the total in tab_widths, or a strip at its natural width would have its tabs
  // scaled.
  const float total = m.gap * float(n - 1) + std::accumulate(natural.begin(), natural.end(), 0.0f) + 2.0f * m.inset;
  const float width = strip_width(total, ui.available_size().x, options.fill_width);
  Response result = ui.allocate_exact_size({width, m.height}, Sense::hover());
  const Rect strip = result.rect;
  if (ui.is_visible() && ui.clip_rect().intersects(strip)) {
    if (options.style == TabStyle::Segmented) {
      ui.painter().rect(strip, CornerRadius::same(6), theme.surface, Stroke{1.0f, theme.border}, StrokeKind::inside);
    } else {
      ui.painter().line_segment({strip.left(), strip.bottom() - 0.5f}, {strip.right(), strip.bottom() - 0.5f}, Stroke{1.0f, theme.border});
    }
  }
  const std::vector<float> widths = tab_widths(natural, width, m, options.fill_width);
  float x = strip.left() + m.inset;
  std::optional<std::size_t> keyboard_anchor;
  for (std::size_t i = 0; i < n; ++i) {
    const TabItem& tab = options.tabs[i];
    const Rect r{{x, strip.top() + m.inset}, {x + widths[i], strip.bottom() - m.inset}};
    x += widths[i] + m.gap;
    const Id tab_id = strip_id.with(std::uint64_t(i));
    const bool active = ui.is_enabled() && tab.enabled;
    // Read before the click is handled, so a newly clicked tab is still painted with its old look
    // in this pass.
    const bool current = i == options.selected;
    Response response;
    if (active) {
      response = ui.interact(r, tab_id, Sense::click_sense());
    } else {
      // A disabled tab goes through a disabled child ui, so it still has a response for the
      // accessibility info and the tooltip.
      Ui off = ui.new_child(UiBuilder{}.with_disabled());
      response = off.interact(r, tab_id, Sense::click_sense());
    }
    response.widget_info([&] { return describe::tab(tab.label, active, current); });
    if (active && response.clicked()) {
      ui.ctx().request_focus(tab_id);
      options.selected = i;
      interaction::consume_activation_keys(ui, response);
    }
    // Each match overwrites the one before, so the last tab that qualifies is the anchor.
    if (response.has_focus || response.clicked()) keyboard_anchor = i;
    if (ui.is_visible() && ui.clip_rect().intersects(r)) {
      const TabLook look{current, active && response.hovered, response.focus_ring, ui.is_enabled() && !tab.enabled};
      if (paint_tab(ui, theme, tab, measures[i], r, strip, options.style, m.icon_size, look)) {
        popup::tooltip_text(ui, response, tab.label);
      }
    }
    result = result.united(response);
  }
  if (keyboard_anchor) {
    // Key steps choose among the enabled tabs only. They come after the loop, so a new target is
    // painted as current on the next call.
    std::vector<std::size_t> enabled;
    for (std::size_t i = 0; i < n; ++i) {
      if (options.tabs[i].enabled) enabled.push_back(i);
    }
    if (!enabled.empty()) {
      const auto [found, target] = keyboard_step(ui.ctx(), enabled, *keyboard_anchor);
      if (found) {
        ui.ctx().request_focus(strip_id.with(std::uint64_t(target)));
        options.selected = target;
      }
    }
  }
  if (options.selected != selected_before) result.mark_changed();
  return result;
}

}  // namespace korvane::orvex::tabs
