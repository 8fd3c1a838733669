#pragma once
// The component library's theme: fourteen colours and three flags, its two defaults, how it is
// derived from and written into the toolkit style, installed into the context, scoped to a
// sub-tree of regions, and found again by every widget.
#include <optional>
#include <string_view>

#include "toolkit/color.hpp"
#include "toolkit/style.hpp"
#include "toolkit/ui.hpp"

namespace korvane::orvex {

struct Theme {
  Color background;
  Color surface;
  Color surface_raised;
  Color text;
  Color text_muted;
  Color border;
  Color accent;
  Color accent_strong;
  Color on_accent;
  Color accent_subtle;
  Color surface_hover;
  Color danger;
  Color success;
  Color warning;
  bool reduced_motion = false;
  bool dark = true;
  bool comfortable_density = true;

  static Theme dark_theme();
  static Theme light_theme();
  static Theme from_style(const Style& style);
  // The stored theme brought up to date with what changed in the style since the snapshot.
  static Theme reconcile_with_style(const Theme& stored, const Style& snapshot, const Style& current);
  void apply_to_style(Style& style) const;

  friend bool operator==(const Theme&, const Theme&) = default;
};

// A theme with the toolkit style it belongs to (shared, compared by identity). The installed
// theme is stored as one under "orvex-theme"; a scoped theme is a region tag.
struct ScopedTheme {
  SharedStyle style_snapshot;
  Theme theme;
};
using ThemeRecord = ScopedTheme;

namespace theme {

inline constexpr std::string_view installed_name = "orvex-theme";
inline constexpr std::string_view scoped_tag = "orvex-scoped-theme";

Id installed_id();

// Memory accessors.
std::optional<ThemeRecord> load(const Context& ctx);
std::optional<ThemeRecord> load_record(const Context& ctx, Id id);
void store_record(Context& ctx, Id id, const Theme& theme, SharedStyle snapshot);
// Carries the text-rendering options into the dark and the light style where they differ, then
// sets the dark/light preference.
void sync_styles_and_mode(Context& ctx, const TextRenderOptions& carried, bool dark);
// Replaces the style of the mode now in effect.
void set_current_style(Context& ctx, SharedStyle style);

void install(const Theme& theme, Context& ctx);
void install_for_frame(const Theme& theme, Ui& root);
Theme for_ui(const Ui& ui);
Theme for_context(const Context& ctx);
UiBuilder& tag_scoped_theme(UiBuilder& builder, ScopedTheme scoped);
// Tags with a theme resolved in `owner` (its style is the snapshot), as popups of a widget do.
UiBuilder& tag_scoped_theme(UiBuilder& builder, const Theme& theme, const Ui& owner);

}  // namespace theme
}  // namespace korvane::orvex
