/*
 * Converts between a small set of theme colours and flags and the toolkit's full Style, and keeps
 * the installed theme in the context's memory. install writes the theme into a copy of the current
 * style and records the theme together with that very style as a snapshot. Lookups through for_ui
 * and for_context compare the snapshot with the style now in force, so a style changed after the
 * install overrides just the theme values it touches. Without a usable record the theme is derived
 * from the style alone.
 */
#include "theme/theme.hpp"

#include <any>
#include <cmath>
#include <limits>

#include "toolkit/nan_math.hpp"

namespace korvane::orvex {
namespace {

constexpr Color hex(std::uint32_t rgb) { return Color::from_hex(rgb); }

// mix(a, b, t): red, green and blue rounded half away from zero, opaque.
Color mix(Color a, Color b, float t) {
  auto channel = [t](std::uint8_t x, std::uint8_t y) {
    return std::uint8_t(nan_clamp(std::round(float(x) * (1.0f - t) + float(y) * t), 0.0f, 255.0f));
  };
  return Color::from_rgb(channel(a.r(), b.r()), channel(a.g(), b.g()), channel(a.b(), b.b()));
}

Color black_at(std::uint8_t alpha) { return Color::from_rgba_unmultiplied(0, 0, 0, alpha); }

}  // namespace

Theme Theme::dark_theme() {
  Theme t;
  t.background = hex(0x0E0F14);
  t.surface = hex(0x15171E);
  t.surface_raised = hex(0x1D202A);
  t.text = hex(0xF4F5FA);
  t.text_muted = hex(0x9CA2B2);
  t.border = hex(0x2D313F);
  t.accent = hex(0x4F5DF0);
  t.accent_strong = hex(0x94A3FF);
  t.on_accent = hex(0xFFFFFF);
  // Equals mix(surface, accent, 0.14): red is 21 * 0.86 + 79 * 0.14 = 29.1, so 0x1D. A new surface
  // or accent needs this value worked out again, or it will differ from what reconcile_with_style
  // computes.
  t.accent_subtle = hex(0x1D213B);
  t.surface_hover = hex(0x262A36);
  t.danger = hex(0xFB7185);
  t.success = hex(0x34D399);
  t.warning = hex(0xFBBF24);
  t.reduced_motion = false;
  t.dark = true;
  t.comfortable_density = true;
  return t;
}

Theme Theme::light_theme() {
  Theme t;
  t.background = hex(0xF8F9FC);
  t.surface = hex(0xF0F2F7);
  t.surface_raised = hex(0xFFFFFF);
  t.text = hex(0x17191F);
  t.text_muted = hex(0x5C616E);
  t.border = hex(0xDFE3EC);
  t.accent = hex(0x4353FF);
  t.accent_strong = hex(0x3442D4);
  t.on_accent = hex(0xFFFFFF);
  // The same mix at the light weight of 0.08: red is 240 * 0.92 + 67 * 0.08 = 226.2, so 0xE2.
  t.accent_subtle = hex(0xE2E5F8);
  t.surface_hover = hex(0xE8EBF3);
  t.danger = hex(0xC41A38);
  t.success = hex(0x0A7248);
  t.warning = hex(0xA44800);
  t.reduced_motion = false;
  t.dark = false;
  t.comfortable_density = true;
  return t;
}

Theme Theme::from_style(const Style& style) {
  const Visuals& v = style.visuals;
  Theme t;
  t.background = v.panel_fill;
  // The faint background may be translucent, so it is flattened onto the panel to get the colour
  // that is seen.
  t.surface = v.faint_bg_color.over(v.panel_fill);
  t.surface_raised = v.window_fill;
  t.text = v.text_color();
  t.text_muted = v.weak_text();
  t.border = v.noninteractive.bg_stroke.color;
  t.accent = v.selection.bg_fill;
  t.accent_strong = v.hyperlink_color;
  t.on_accent = v.selection.stroke.color;
  // Scaling also lowers the alpha, which makes the accent a thin tint that over() then lays on the
  // surface; the surface must therefore be set before this line.
  t.accent_subtle = t.accent.scaled(v.dark_mode ? 0.14f : 0.08f).over(t.surface);
  t.surface_hover = v.hovered.weak_bg_fill;
  t.danger = v.error_fg_color;
  t.warning = v.warn_fg_color;
  // No style field is read for success, so the value of the matching built-in theme is used.
  t.success = v.dark_mode ? hex(0x34D399) : hex(0x0A7248);
  t.dark = v.dark_mode;
  t.reduced_motion = style.animation_time <= 0.0f;
  // apply_to_style writes a height of 28 for comfortable density and 24 for compact, so this
  // threshold recovers the flag from a style it produced.
  t.comfortable_density = style.spacing.interact_size.y >= 28.0f;
  return t;
}

// Starts from the stored theme and replaces a value only where the two styles differ. Reading
// everything back from the style would lose information: success is never written to it, and
// surface_hover comes back as a blend with the accent.
Theme Theme::reconcile_with_style(const Theme& stored, const Style& snapshot, const Style& current) {
  const Visuals& was = snapshot.visuals;
  const Visuals& now = current.visuals;
  // After a switch between dark and light the stored colours belong to the wrong mode, so the
  // whole theme is derived anew.
  if (was.dark_mode != now.dark_mode) return from_style(current);
  Theme t = stored;
  if (was.panel_fill != now.panel_fill) t.background = now.panel_fill;
  // A changed panel alters the visible surface only if it shows through a faint background that is
  // not opaque.
  const bool surface_anew = was.faint_bg_color != now.faint_bg_color ||
                            (was.panel_fill != now.panel_fill && !now.faint_bg_color.is_opaque());
  if (surface_anew) t.surface = now.faint_bg_color.over(now.panel_fill);
  if (was.window_fill != now.window_fill) t.surface_raised = now.window_fill;
  if (was.text_color() != now.text_color()) t.text = now.text_color();
  if (was.weak_text() != now.weak_text()) t.text_muted = now.weak_text();
  if (was.noninteractive.bg_stroke.color != now.noninteractive.bg_stroke.color) t.border = now.noninteractive.bg_stroke.color;
  // accent_subtle is a blend of surface and accent, so a change of either one has to refresh it.
  // This must come after the surface update above, since the mix reads t.surface.
  if (surface_anew || was.selection.bg_fill != now.selection.bg_fill) {
    t.accent = now.selection.bg_fill;
    t.accent_subtle = mix(t.surface, t.accent, t.dark ? 0.14f : 0.08f);
  }
  if (was.hyperlink_color != now.hyperlink_color) t.accent_strong = now.hyperlink_color;
  if (was.selection.stroke.color != now.selection.stroke.color) t.on_accent = now.selection.stroke.color;
  if (was.hovered.weak_bg_fill != now.hovered.weak_bg_fill) t.surface_hover = now.hovered.weak_bg_fill;
  if (was.error_fg_color != now.error_fg_color) t.danger = now.error_fg_color;
  if (was.warn_fg_color != now.warn_fg_color) t.warning = now.warn_fg_color;
  // Written as a negated equality so that NaN counts as a change; NaN then fails the <= 0 test and
  // leaves motion on.
  if (!(snapshot.animation_time == current.animation_time)) t.reduced_motion = current.animation_time <= 0.0f;
  return t;
}

// Replaces the visuals as a whole but changes only the listed spacing fields, so other spacing
// values of the style survive.
void Theme::apply_to_style(Style& style) const {
  const TextRenderOptions own_text_options = style.visuals.text_options;
  // Starting from the stock visuals of the right mode keeps colours of an earlier theme from
  // lingering in fields not set below. The text rendering options are saved first and put back,
  // because they belong to the style and not to the theme.
  Visuals v = dark ? Style::stock_dark_visuals() : Style::stock_light_visuals();
  v.text_options = own_text_options;
  const float h = dark ? 0.14f : 0.06f;
  const float l = dark ? 0.14f : 0.07f;

  v.panel_fill = background;
  v.window_fill = surface_raised;
  v.faint_bg_color = surface;
  v.extreme_bg_color = surface_raised;
  v.text_edit_bg_color = surface_raised;
  v.override_text_color = text;
  v.weak_text_color = text_muted;
  v.hyperlink_color = accent_strong;
  v.warn_fg_color = warning;
  v.error_fg_color = danger;
  v.selection.bg_fill = accent;
  v.selection.stroke = {1.0f, on_accent};
  v.window_stroke = {1.0f, border};
  v.text_cursor = {1.5f, accent_strong};
  v.text_cursor_highlight = {Stroke{1.5f, accent_strong}, Stroke{1.0f, text_muted}};

  v.noninteractive.bg_stroke = {1.0f, border};
  v.noninteractive.fg_stroke = {1.0f, text};
  v.inactive.bg_fill = surface;
  // In the dark theme red goes from 21 towards 38: 21 * 0.65 + 38 * 0.35 = 26.95, so 27.
  v.inactive.weak_bg_fill = mix(surface, surface_hover, 0.35f);
  v.inactive.bg_stroke = {1.0f, mix(surface, border, 0.55f)};
  v.inactive.fg_stroke = {1.25f, text};
  v.inactive.corner_radius = 6.0f;
  v.hovered.bg_fill = mix(surface, accent, h);
  v.hovered.weak_bg_fill = mix(surface_raised, accent, l);
  v.hovered.bg_stroke = {1.0f, mix(border, accent, 0.55f)};
  v.hovered.fg_stroke = {1.5f, accent_strong};
  v.hovered.corner_radius = 6.0f;
  v.hovered.expansion = 0.0f;
  // Pressed and open widgets share one look, so a button stays highlighted while its popup is
  // open.
  for (WidgetVisuals* state : {&v.active, &v.open}) {
    state->bg_fill = accent_subtle;
    state->weak_bg_fill = accent_subtle;
    state->bg_stroke = {1.0f, accent};
    state->fg_stroke = {1.5f, accent_strong};
    state->corner_radius = 6.0f;
    state->expansion = 0.0f;
  }

  v.window_corner_radius = 10.0f;
  v.menu_corner_radius = 10.0f;
  v.window_shadow = dark ? Shadow{{0.0f, 10.0f}, 36.0f, 0.0f, black_at(150)} : Shadow{{0.0f, 10.0f}, 30.0f, 0.0f, black_at(38)};
  v.popup_shadow = dark ? Shadow{{0.0f, 14.0f}, 36.0f, 0.0f, black_at(150)} : Shadow{{0.0f, 10.0f}, 30.0f, 0.0f, black_at(38)};
  v.handle_shape = HandleShape::circle;
  v.slider_trailing_fill = true;
  style.visuals = v;

  Spacing& s = style.spacing;
  s.item_spacing = comfortable_density ? Vec2{8.0f, 8.0f} : Vec2{6.0f, 4.0f};
  s.button_padding = comfortable_density ? Vec2{10.0f, 5.0f} : Vec2{8.0f, 3.0f};
  s.interact_size.y = comfortable_density ? 28.0f : 24.0f;
  s.icon_width = comfortable_density ? 16.0f : 14.0f;
  s.icon_width_inner = comfortable_density ? 10.0f : 8.0f;
  s.icon_spacing = comfortable_density ? 8.0f : 6.0f;
  s.menu_margin = 5.0f;
  s.slider_rail_height = 3.0f;
  // Built from a fresh ScrollStyle, so scroll settings the style had before are dropped, not
  // merged.
  ScrollStyle scroll;
  scroll.floating = true;
  scroll.bar_width = 10.0f;
  scroll.handle_min_length = 12.0f;
  scroll.bar_inner_margin = 4.0f;
  scroll.bar_outer_margin = 0.0f;
  scroll.floating_width = 2.0f;
  scroll.floating_allocated_width = 6.0f;
  scroll.foreground_color = false;
  scroll.dormant_background_opacity = 1.0f;
  scroll.active_background_opacity = 1.0f;
  scroll.interact_background_opacity = 0.6f;
  scroll.dormant_handle_opacity = 1.0f;
  scroll.active_handle_opacity = 1.0f;
  scroll.interact_handle_opacity = 0.6f;
  s.scroll = scroll;

  style.tooltip_delay = 0.45f;
  if (reduced_motion) {
    // Zero is also what from_style reads back as reduced motion, while the 0.14 below reads back
    // as normal motion.
    style.animation_time = 0.0f;
    style.scroll_animation = {std::numeric_limits<float>::infinity(), 0.0f, 0.0f};
  } else {
    style.animation_time = 0.14f;
    style.scroll_animation = {1000.0f, 0.1f, 0.3f};
  }
}

namespace theme {

Id installed_id() { return Id::from_name(installed_name); }

std::optional<ThemeRecord> load(const Context& ctx) { return load_record(ctx, installed_id()); }

std::optional<ThemeRecord> load_record(const Context& ctx, Id id) { return ctx.memory().get<ThemeRecord>(id); }

void store_record(Context& ctx, Id id, const Theme& theme, SharedStyle snapshot) {
  ctx.memory().insert(id, ThemeRecord{std::move(snapshot), theme});
}

// Both mode styles receive the carried text options, so that switching between dark and light does
// not change how text is rendered.
void sync_styles_and_mode(Context& ctx, const TextRenderOptions& carried, bool dark) {
  for (bool mode : {true, false}) {
    const SharedStyle style = ctx.style_of(mode);
    if (style->visuals.text_options == carried) continue;
    // Styles are shared and also serve as snapshots, so a change goes into a copy that replaces
    // the old one.
    auto copy = std::make_shared<Style>(*style);
    copy->visuals.text_options = carried;
    ctx.set_style_of(mode, std::move(copy));
  }
  ctx.set_theme_preference(dark ? ThemePreference::dark : ThemePreference::light);
}

void set_current_style(Context& ctx, SharedStyle style) { ctx.set_style(std::move(style)); }

// Cheap to call every frame: once a theme is in place, later calls with the same theme return
// early until the style or the preference changes.
void install(const Theme& theme, Context& ctx) {
  const SharedStyle current = ctx.style();
  const auto record = load(ctx);
  const ThemePreference preference = ctx.theme_preference();
  // A system preference matches neither case, so the first install under it goes through and pins
  // the preference to the theme's mode.
  const bool mode_matches = (preference == ThemePreference::dark && theme.dark) ||
                            (preference == ThemePreference::light && !theme.dark);
  // The snapshot is compared by pointer, so putting any other style object in place triggers a new
  // install, even one with equal contents.
  if (mode_matches && record && record->theme == theme && record->style_snapshot == current) return;
  auto themed = std::make_shared<Style>(*current);
  theme.apply_to_style(*themed);
  SharedStyle shared = themed;
  // The preference must be switched before the style is set, because Context::set_style writes to
  // the slot of the mode then in effect. In the reverse order a dark theme installed in light mode
  // would land in the light slot.
  sync_styles_and_mode(ctx, current->visuals.text_options, theme.dark);
  set_current_style(ctx, shared);
  // Stores the same pointer that was just set, which is what lets the early return recognise it
  // next time.
  store_record(ctx, installed_id(), theme, shared);
}

void install_for_frame(const Theme& theme, Ui& root) {
  install(theme, root.ctx());
  // The root took its style when it was constructed, before this install, so it has to be handed
  // the new one to draw with it in this frame.
  root.set_style(root.ctx().style());
}

// A scoped theme wins over the installed one, and the style alone is the last resort.
Theme for_ui(const Ui& ui) {
  if (const std::any* tag = ui.find_tag(std::string(scoped_tag))) {
    // The pointer form of any_cast yields null for a tag of another type, and the lookup then goes
    // on to the installed record.
    if (const auto* scoped = std::any_cast<ScopedTheme>(tag); scoped && scoped->style_snapshot) {
      return Theme::reconcile_with_style(scoped->theme, *scoped->style_snapshot, ui.style());
    }
  }
  if (const auto record = load(ui.ctx()); record && record->style_snapshot) {
    return Theme::reconcile_with_style(record->theme, *record->style_snapshot, ui.style());
  }
  return Theme::from_style(ui.style());
}

// Like for_ui but without scoped tags, and measured against the context's active style instead of
// a Ui's own.
Theme for_context(const Context& ctx) {
  const SharedStyle style = ctx.style();
  if (const auto record = load(ctx); record && record->style_snapshot) {
    return Theme::reconcile_with_style(record->theme, *record->style_snapshot, *style);
  }
  return Theme::from_style(*style);
}

UiBuilder& tag_scoped_theme(UiBuilder& builder, ScopedTheme scoped) {
  return builder.with_tag(std::string(scoped_tag), std::move(scoped));
}

// The owner's style at the time of this call becomes the snapshot, so only style changes made
// relative to it override the scoped theme.
UiBuilder& tag_scoped_theme(UiBuilder& builder, const Theme& theme, const Ui& owner) {
  return tag_scoped_theme(builder, ScopedTheme{owner.shared_style(), theme});
}

}  // namespace theme
}  // namespace korvane::orvex
