#pragma once
// The toolkit's style: colours, strokes, sizes and text styles that regions and widgets read.
// Styles are shared and never changed once shared: a change makes a new style object, so a
// style can be recognised by identity. The context keeps one style per mode (dark, light).
#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "toolkit/color.hpp"
#include "toolkit/geometry.hpp"
#include "toolkit/shapes.hpp"
#include "toolkit/text.hpp"

struct ImGuiStyle;

namespace korvane::orvex {

struct WidgetVisuals {
  Color bg_fill;
  Color weak_bg_fill;
  Stroke bg_stroke;
  Stroke fg_stroke;
  float corner_radius = 2.0f;
  float expansion = 0.0f;
  friend bool operator==(const WidgetVisuals&, const WidgetVisuals&) = default;
};

struct SelectionVisuals {
  Color bg_fill;
  Stroke stroke;
  friend bool operator==(const SelectionVisuals&, const SelectionVisuals&) = default;
};

enum class HandleShape : std::uint8_t { circle, rect };

// How glyph coverage turns into alpha, and the font atlas settings: the text-rendering group
// that a theme leaves alone and that is carried into both modes' styles.
enum class CoverageMode : std::uint8_t { gamma, linear, two_coverage_minus_coverage_sq };
struct TextRenderOptions {
  CoverageMode coverage = CoverageMode::gamma;
  int atlas_oversample = 2;
  bool pixel_snap = true;
  bool hinting = false;
  friend bool operator==(const TextRenderOptions&, const TextRenderOptions&) = default;
};

struct Visuals {
  bool dark_mode = true;
  std::optional<Color> override_text_color;
  std::optional<Color> weak_text_color;
  float weak_text_alpha = 0.6f;
  WidgetVisuals noninteractive;
  WidgetVisuals inactive;
  WidgetVisuals hovered;
  WidgetVisuals active;
  WidgetVisuals open;
  SelectionVisuals selection;
  Color hyperlink_color;
  Color faint_bg_color;
  Color extreme_bg_color;
  std::optional<Color> text_edit_bg_color;
  Color code_bg_color;
  Color warn_fg_color;
  Color error_fg_color;
  float window_corner_radius = 6.0f;
  Shadow window_shadow;
  Color window_fill;
  Stroke window_stroke;
  float menu_corner_radius = 6.0f;
  Color panel_fill;
  Shadow popup_shadow;
  Stroke text_cursor;
  std::array<Stroke, 2> text_cursor_highlight{};
  HandleShape handle_shape = HandleShape::rect;
  float handle_aspect = 0.75f;
  bool slider_trailing_fill = false;
  TextRenderOptions text_options;

  // The text colour: the override when set, else the non-interactive foreground.
  Color text_color() const { return override_text_color.value_or(noninteractive.fg_stroke.color); }
  // The weak text colour: the explicit one when set, else the text colour scaled by the alpha.
  Color weak_text() const { return weak_text_color.value_or(text_color().scaled(weak_text_alpha)); }
  friend bool operator==(const Visuals&, const Visuals&) = default;
};

struct ScrollStyle {
  bool floating = true;
  float bar_width = 6.0f;
  float handle_min_length = 12.0f;
  float bar_inner_margin = 4.0f;
  float bar_outer_margin = 0.0f;
  float floating_width = 2.0f;
  float floating_allocated_width = 0.0f;
  bool foreground_color = true;
  float dormant_background_opacity = 0.0f;
  float active_background_opacity = 0.4f;
  float interact_background_opacity = 0.7f;
  float dormant_handle_opacity = 0.0f;
  float active_handle_opacity = 0.6f;
  float interact_handle_opacity = 1.0f;
  friend bool operator==(const ScrollStyle&, const ScrollStyle&) = default;
};

struct Spacing {
  Vec2 item_spacing{8.0f, 3.0f};
  Vec2 button_padding{4.0f, 1.0f};
  Vec2 interact_size{40.0f, 18.0f};
  float icon_width = 14.0f;
  float icon_width_inner = 8.0f;
  float icon_spacing = 4.0f;
  float menu_margin = 6.0f;
  float slider_rail_height = 8.0f;
  ScrollStyle scroll;
  friend bool operator==(const Spacing&, const Spacing&) = default;
};

struct ScrollAnimation {
  float points_per_second = 1000.0f;
  float min_duration = 0.1f;
  float max_duration = 0.3f;
  friend bool operator==(const ScrollAnimation&, const ScrollAnimation&) = default;
};

// Names of the text styles every style defines.
namespace text_style {
inline constexpr const char* small = "small";
inline constexpr const char* body = "body";
inline constexpr const char* monospace = "monospace";
inline constexpr const char* button = "button";
inline constexpr const char* heading = "heading";
}  // namespace text_style

struct Style {
  std::map<std::string, FontId> text_styles;
  // A font that every text uses when set.
  std::optional<FontId> override_font_id;
  Spacing spacing;
  Visuals visuals;
  float animation_time = 1.0f / 12.0f;
  ScrollAnimation scroll_animation;
  float tooltip_delay = 0.5f;

  // The toolkit's stock styles.
  static Style stock_dark();
  static Style stock_light();
  static Visuals stock_dark_visuals();
  static Visuals stock_light_visuals();

  // The font of a text style; none when the style does not define it.
  std::optional<FontId> text_style_font(const std::string& name) const;
  friend bool operator==(const Style&, const Style&) = default;
};

using SharedStyle = std::shared_ptr<const Style>;

enum class ThemePreference : std::uint8_t { dark, light, system };

// Writes the style's colours and sizes into ImGui's style, for ImGui's own widgets (the text
// editor) to match.
void apply_style_to_imgui(const Style& style, ImGuiStyle& imgui_style);

}  // namespace korvane::orvex
