/*
 * Builds the stock dark and light styles and carries a style over into an ImGuiStyle. Both stock
 * styles share one set of text sizes and differ in their visuals. apply_style_to_imgui copies
 * values and converts colours through im, so a later change to the Style reaches ImGui only
 * through another call.
 */
#include "toolkit/style.hpp"

#include <imgui.h>

namespace korvane::orvex {
namespace {

constexpr Color gray(std::uint8_t l) { return Color::from_rgb(l, l, l); }

// The braces fill WidgetVisuals in its declared order, so reordering those fields would silently
// swap values of the same type, such as the two strokes or the radius and expansion.
WidgetVisuals widget(Color bg, Color weak_bg, Stroke bg_stroke, Stroke fg_stroke, float radius, float expansion) {
  return {bg, weak_bg, bg_stroke, fg_stroke, radius, expansion};
}

std::map<std::string, FontId> stock_text_styles() {
  return {{text_style::small, FontId::proportional(9.0f)},
          {text_style::body, FontId::proportional(12.5f)},
          {text_style::monospace, FontId::monospace(12.0f)},
          {text_style::button, FontId::proportional(12.5f)},
          {text_style::heading, FontId::proportional(18.0f)}};
}

// Goes through the packed 32-bit form, so each channel has 8-bit precision before it becomes a
// float from 0 to 1.
ImVec4 im(Color c) {
  const std::uint32_t packed = c.to_imgui();
  return ImGui::ColorConvertU32ToFloat4(packed);
}

}  // namespace

Visuals Style::stock_dark_visuals() {
  Visuals v;
  v.dark_mode = true;
  v.noninteractive = widget(gray(27), gray(27), {1.0f, gray(60)}, {1.0f, gray(140)}, 2.0f, 0.0f);
  // The empty braces leave the background stroke at its default; the hovered state below sets its
  // own stroke and also grows by 1.
  v.inactive = widget(gray(60), gray(60), {}, {1.0f, gray(180)}, 2.0f, 0.0f);
  v.hovered = widget(gray(70), gray(70), {1.0f, gray(150)}, {1.5f, gray(240)}, 3.0f, 1.0f);
  // The one dark state whose two fills differ. In apply_style_to_imgui a pressed button takes the
  // weak fill, 45, and a dragged scrollbar grab the full one, 55.
  v.active = widget(gray(55), gray(45), {1.0f, Color::white()}, {2.0f, Color::white()}, 2.0f, 1.0f);
  v.open = widget(gray(45), gray(45), {1.0f, gray(60)}, {1.0f, gray(210)}, 2.0f, 0.0f);
  v.selection = {Color::from_rgb(0, 92, 128), {1.0f, Color::from_rgb(192, 222, 255)}};
  v.hyperlink_color = Color::from_rgb(90, 170, 255);
  // Colour with zero alpha is meaningful in premultiplied form: blending adds 5 to each channel
  // and hides nothing, so a backdrop of 27 becomes 32.
  v.faint_bg_color = Color::from_rgba_premultiplied(5, 5, 5, 0);
  v.extreme_bg_color = gray(10);
  v.code_bg_color = gray(64);
  v.warn_fg_color = Color::from_rgb(255, 143, 0);
  v.error_fg_color = Color::from_rgb(255, 0, 0);
  v.window_corner_radius = 6.0f;
  // Black at alpha 96 covers about 38 percent; the light style uses 25, about 10 percent.
  v.window_shadow = {{10.0f, 20.0f}, 15.0f, 0.0f, Color::from_rgba_premultiplied(0, 0, 0, 96)};
  v.window_fill = gray(27);
  v.window_stroke = {1.0f, gray(60)};
  v.menu_corner_radius = 6.0f;
  v.panel_fill = gray(27);
  v.popup_shadow = {{6.0f, 10.0f}, 8.0f, 0.0f, Color::from_rgba_premultiplied(0, 0, 0, 96)};
  v.text_cursor = {2.0f, Color::from_rgb(192, 222, 255)};
  v.text_cursor_highlight = {Stroke{2.0f, Color::from_rgb(192, 222, 255)},
                             Stroke{2.0f, Color::from_rgb(192, 222, 255).scaled(0.5f)}};
  return v;
}

Visuals Style::stock_light_visuals() {
  Visuals v;
  v.dark_mode = false;
  v.noninteractive = widget(gray(248), gray(248), {1.0f, gray(190)}, {1.0f, gray(80)}, 2.0f, 0.0f);
  v.inactive = widget(gray(230), gray(230), {}, {1.0f, gray(60)}, 2.0f, 0.0f);
  v.hovered = widget(gray(220), gray(220), {1.0f, gray(105)}, {1.5f, Color::black()}, 3.0f, 1.0f);
  v.active = widget(gray(165), gray(165), {1.0f, Color::black()}, {2.0f, Color::black()}, 2.0f, 1.0f);
  v.open = widget(gray(220), gray(220), {1.0f, gray(160)}, {1.0f, Color::black()}, 2.0f, 0.0f);
  v.selection = {Color::from_rgb(144, 209, 255), {1.0f, Color::from_rgb(0, 83, 125)}};
  v.hyperlink_color = Color::from_rgb(0, 155, 255);
  // The light counterpart darkens instead of adding: black at alpha 5 takes a backdrop of 248 to
  // about 243.
  v.faint_bg_color = Color::from_rgba_premultiplied(0, 0, 0, 5);
  v.extreme_bg_color = gray(255);
  v.code_bg_color = gray(230);
  v.warn_fg_color = Color::from_rgb(255, 100, 0);
  v.error_fg_color = Color::from_rgb(255, 0, 0);
  v.window_corner_radius = 6.0f;
  v.window_shadow = {{10.0f, 20.0f}, 15.0f, 0.0f, Color::from_rgba_premultiplied(0, 0, 0, 25)};
  v.window_fill = gray(248);
  v.window_stroke = {1.0f, gray(190)};
  v.menu_corner_radius = 6.0f;
  v.panel_fill = gray(248);
  v.popup_shadow = {{6.0f, 10.0f}, 8.0f, 0.0f, Color::from_rgba_premultiplied(0, 0, 0, 25)};
  v.text_cursor = {2.0f, Color::from_rgb(0, 83, 125)};
  v.text_cursor_highlight = {Stroke{2.0f, Color::from_rgb(0, 83, 125)}, Stroke{2.0f, Color::from_rgb(0, 83, 125).scaled(0.5f)}};
  return v;
}

Style Style::stock_dark() {
  Style style;
  style.text_styles = stock_text_styles();
  style.visuals = stock_dark_visuals();
  return style;
}

Style Style::stock_light() {
  Style style;
  style.text_styles = stock_text_styles();
  style.visuals = stock_light_visuals();
  return style;
}

// An unknown name gives nullopt rather than a default font, so the caller has to handle that case.
std::optional<FontId> Style::text_style_font(const std::string& name) const {
  auto it = text_styles.find(name);
  if (it == text_styles.end()) return std::nullopt;
  return it->second;
}

// Only the fields and colours named here are written; the rest of out keeps what it held.
void apply_style_to_imgui(const Style& style, ImGuiStyle& out) {
  const Visuals& v = style.visuals;
  out.WindowRounding = v.window_corner_radius;
  out.PopupRounding = v.menu_corner_radius;
  out.FrameRounding = v.inactive.corner_radius;
  out.ChildRounding = 0.0f;
  out.WindowBorderSize = 0.0f;
  // ImGui demands a minimum of at least 1 in both directions, and its larger default would stretch
  // tiny windows.
  out.WindowMinSize = ImVec2(1.0f, 1.0f);
  out.FrameBorderSize = 0.0f;
  out.WindowPadding = ImVec2(0.0f, 0.0f);
  out.FramePadding = ImVec2(style.spacing.button_padding.x, style.spacing.button_padding.y);
  out.ItemSpacing = ImVec2(style.spacing.item_spacing.x, style.spacing.item_spacing.y);
  out.ScrollbarSize = style.spacing.scroll.bar_width;
  out.AntiAliasedLines = true;
  out.AntiAliasedFill = true;
  ImVec4* c = out.Colors;
  const Color text = v.text_color();
  // A style without its own text edit background falls back to the extreme background colour.
  const Color edit_bg = v.text_edit_bg_color.value_or(v.extreme_bg_color);
  c[ImGuiCol_Text] = im(text);
  c[ImGuiCol_TextDisabled] = im(v.weak_text());
  // Zero alpha stops ImGui from painting window and child backgrounds; popups below still get the
  // window fill.
  c[ImGuiCol_WindowBg] = ImVec4(0, 0, 0, 0);
  c[ImGuiCol_ChildBg] = ImVec4(0, 0, 0, 0);
  c[ImGuiCol_PopupBg] = im(v.window_fill);
  c[ImGuiCol_Border] = im(v.window_stroke.color);
  // The three frame states share one colour, so a field does not change its background when
  // hovered or active.
  c[ImGuiCol_FrameBg] = im(edit_bg);
  c[ImGuiCol_FrameBgHovered] = im(edit_bg);
  c[ImGuiCol_FrameBgActive] = im(edit_bg);
  // Selected text gets a see-through version of the selection colour, alpha 110 of 255, while
  // selected headers below use the colour as it is.
  c[ImGuiCol_TextSelectedBg] = im(v.selection.bg_fill.with_alpha(110));
  c[ImGuiCol_ScrollbarBg] = ImVec4(0, 0, 0, 0);
  c[ImGuiCol_ScrollbarGrab] = im(v.inactive.bg_fill);
  c[ImGuiCol_ScrollbarGrabHovered] = im(v.hovered.bg_fill);
  c[ImGuiCol_ScrollbarGrabActive] = im(v.active.bg_fill);
  c[ImGuiCol_Button] = im(v.inactive.weak_bg_fill);
  c[ImGuiCol_ButtonHovered] = im(v.hovered.weak_bg_fill);
  c[ImGuiCol_ButtonActive] = im(v.active.weak_bg_fill);
  c[ImGuiCol_Header] = im(v.selection.bg_fill);
  c[ImGuiCol_HeaderHovered] = im(v.hovered.weak_bg_fill);
  c[ImGuiCol_HeaderActive] = im(v.active.weak_bg_fill);
  c[ImGuiCol_Separator] = im(v.noninteractive.bg_stroke.color);
  // Hides the highlight ImGui draws around the item that has keyboard navigation focus.
  c[ImGuiCol_NavHighlight] = ImVec4(0, 0, 0, 0);
}

}  // namespace korvane::orvex
