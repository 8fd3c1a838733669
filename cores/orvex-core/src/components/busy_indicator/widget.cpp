/*
 * Draws a progress bar with an optional text row above it, filled either up to a fraction or with
 * a segment that sweeps across the track. The show function turns the theme and the eased fraction
 * into a BusyBodyInput and runs body in a child scope. There the text row and the track are laid
 * out first, then track, glow, fill and sheen are painted in that order, each over the one before.
 * Animation state is keyed by the ui's id joined with options.id, so indicators in the same ui
 * need different ids to animate apart.
 */
#include "components/busy_indicator/widget.hpp"

#include <cmath>

#include "animation/transition.hpp"
#include "components/accessibility/widget_access.hpp"
#include "components/fade/linear_fade.hpp"
#include "i18n/active_language.hpp"
#include "theme/color_mix.hpp"

namespace korvane::orvex {

BusyIndicator& BusyIndicator::set_height(float h) {
  // A NaN or infinite height is ignored and the earlier value stays; anything else is held between
  // 3 and 14.
  if (std::isfinite(h)) height = std::min(std::max(h, 3.0f), 14.0f);
  return *this;
}

namespace busy_indicator {
namespace {

float radius_of(float r) { return std::clamp(std::round(r), 0.0f, 255.0f); }

}  // namespace

// Rounds to a whole percent, so 0.427 becomes 43. The result is not capped at 100: a fraction of
// 1.5 reads 150.
std::string percent_text(float fraction, i18n::Language language) {
  const double p = std::round(double(fraction) * 100.0);
  // The range checks come before the cast because converting a negative, NaN or too large double
  // to an unsigned integer is undefined. NaN and negatives give 0, and huge values stop at the
  // 32-bit maximum.
  const auto value = p <= 0.0 || std::isnan(p) ? 0u : p >= 4294967295.0 ? 4294967295u : std::uint32_t(p);
  // These languages put a space before the sign; the no-break space keeps number and sign on one
  // line.
  const bool spaced = language == i18n::Language::German || language == i18n::Language::French ||
                      language == i18n::Language::Spanish || language == i18n::Language::Russian;
  return std::to_string(value) + (spaced ? "\u00A0%" : "%");
}

Color fill_color(const Theme& theme, Tone tone) {
  switch (tone) {
    case Tone::accent: return theme.accent;
    case Tone::success: return theme.success;
    case Tone::warning: return theme.warning;
    case Tone::danger: return theme.danger;
    default: return theme.text_muted;
  }
}

// Gives the start and end of the fill as fractions of the track width.
std::pair<float, float> covered_span(bool indeterminate, float displayed, float phase, bool still) {
  if (!indeterminate) return {0.0f, std::clamp(displayed, 0.0f, 1.0f)};
  // The segment is 0.3 wide and enters from outside: phase 0 starts it at -0.3, phase 0.5 at 0.35
  // and phase 1 at 1.0. Without motion it rests at 0.35 to 0.65, the middle of the track.
  const float s = still ? 0.35f : phase * 1.3f - 0.3f;
  // Cutting at both ends lets the segment slide in and out: at phase 0.1 it starts at -0.17, so
  // only 0 to 0.13 is covered.
  return {std::max(s, 0.0f), std::min(s + 0.3f, 1.0f)};
}

void body(Ui& ui, const BusyIndicator& options, const BusyBodyInput& in) {
  ui.set_item_spacing({ui.item_spacing().x, 5.0f});
  Context& ctx = ui.ctx();
  const FontBook& fonts = ctx.fonts();
  std::optional<std::string> right;
  if (options.value) {
    // A text given by the caller wins over the percentage, and it is shown for an indeterminate
    // bar too.
    right = std::string(*options.value);
  } else if (options.show_percent && !options.indeterminate) {
    // Uses the real fraction and not the eased one, so the number jumps to its new value while the
    // bar is still moving.
    right = percent_text(options.fraction, i18n::active_language(ctx));
  }
  if (options.label || right) {
    // The row takes its space even when clipped, so scrolling does not change the layout.
    const Response row = ui.allocate_exact_size({std::max(ui.available_size().x, 32.0f), 16.0f}, Sense::hover());
    if (ui.is_visible() && ui.clip_rect().intersects(row.rect)) {
      const float cy = row.rect.center().y;
      float reserved = 0.0f;
      if (right) {
        const Galley value = fonts.layout_single_line(*right, FontId::proportional(11.5f));
        ui.painter().galley({row.rect.right() - value.size.x, cy - value.size.y * 0.5f}, value, in.text_muted);
        reserved = value.size.x + 8.0f;
      }
      if (options.label) {
        const FontId font = FontId::proportional(12.0f);
        // The value on the right is measured first, and the label is elided to what it leaves,
        // with 16 as the least room.
        const Galley label = fonts.layout_single_line(fonts.elide_single_line(*options.label, font, std::max(row.rect.width() - reserved, 16.0f)), font);
        ui.painter().galley({row.rect.left(), cy - label.size.y * 0.5f}, label, in.text);
      }
    }
  }
  const Response track = ui.allocate_exact_size({std::max(ui.available_size().x, 32.0f), options.height}, Sense::hover());
  const std::optional<std::string_view> access_label = options.label;
  // Set before the visibility check below, so a bar scrolled out of view still describes itself.
  track.widget_info([&] { return describe::progress(access_label, options.fraction, options.indeterminate); });
  if (!ui.is_visible() || !ui.clip_rect().intersects(track.rect)) return;

  const Rect r = track.rect;
  const float radius = radius_of(options.height * 0.5f);
  const Painter& painter = ui.painter();
  painter.rect_filled(r, CornerRadius::same(radius), color::lerp(in.surface, in.border, in.dark ? 0.42f : 0.48f));
  const bool still = in.reduced_motion || !ui.is_enabled();
  const float phase = options.indeterminate ? cycle::phase(1.2f, ctx, in.id.with("busy"), in.reduced_motion, ui.is_enabled()) : 0.0f;
  const auto [start, end] = covered_span(options.indeterminate, in.displayed, phase, still);
  float w = std::max((end - start) * r.width(), 0.0f);
  // This comes before the minimum width is applied, so a fraction of 0 shows the bare track and
  // not a small stub.
  if (w <= 0.5f) return;
  // A short fill is widened to the bar's height to leave room for its round ends: 1% of a 200
  // wide, 8 high bar is 2, drawn as 8.
  if (!options.indeterminate) w = std::max(w, std::min(r.width(), options.height));
  const Rect fill = Rect::from_min_size({r.left() + start * r.width(), r.top()}, {w, r.height()});
  if (options.height >= 5.0f) {
    // The glow reaches 1.5 beyond the fill on each side and lies under it; bars lower than 5 go
    // without.
    painter.rect_filled(fill.expand(1.5f), CornerRadius::same(radius_of(radius + 1.5f)), color::linear_multiply(in.fill, 0.18f));
  }
  painter.rect_filled(fill, CornerRadius::same(radius), in.fill);
  // The sheen runs only while progress is visibly under way, and stops at 0.995 so that a full bar
  // is quiet.
  const bool sheen = !options.indeterminate && !still && in.displayed >= 0.01f && in.displayed < 0.995f && w > 14.0f;
  if (!sheen) return;
  const float sheen_phase = cycle::phase(1.35f, ctx, in.id.with("sheen"), in.reduced_motion, true);
  const Painter clipped = painter.with_clip_rect(painter.clip_rect().intersect(fill));
  const float band = std::clamp(0.34f * w, 16.0f, 72.0f);
  // At phase 0 the band ends at the fill's left edge and at phase 1 it begins at the right edge.
  // It is clipped away at both ends, so the cycle restarts without a visible jump.
  const float band_left = fill.left() - band + sheen_phase * (w + band);
  clipped.rect_filled(Rect::from_min_size({band_left, fill.top()}, {band, fill.height()}), CornerRadius::same(radius),
                      Color::from_rgba_premultiplied(in.dark ? 64 : 96, in.dark ? 64 : 96, in.dark ? 64 : 96, in.dark ? 64 : 96));
  clipped.rect_filled(Rect::from_min_size({std::max(fill.left(), fill.right() - 4.0f), fill.top()}, {std::min(w, 4.0f), fill.height()}),
                      CornerRadius::same(radius), Color::from_rgba_premultiplied(90, 90, 90, 90));
}

Response show(Ui& ui, const BusyIndicator& options) {
  const Theme theme = theme::for_ui(ui);
  const Id id = ui.id().with(options.id);
  // An indeterminate bar has no fraction to ease, so the animation is not touched.
  const float displayed = options.indeterminate
                              ? 0.0f
                              : transition::animate(0.14f, Easing::Linear, ui.ctx(), id.with("fill"), options.fraction,
                                                    theme.reduced_motion, false);
  // The values are matched by position and several neighbours are colours, so swapping two of them
  // would still compile.
  const BusyBodyInput input{id, displayed, fill_color(theme, options.tone), theme.surface, theme.text, theme.text_muted,
                            theme.border, theme.reduced_motion, theme.dark};
  return ui.scope(UiBuilder{}, [&](Ui& child) { body(child, options, input); });
}

}  // namespace busy_indicator
}  // namespace korvane::orvex
