/*
 * Lays out the top strip of a window from both ends: the caption buttons have a fixed width at the
 * right, and branding, menus and title share what is left. Each part's measured width decides
 * where the next one starts, so the branding is drawn before the menus are placed and the menus
 * are measured before the title is. The free surface comes last, with a flag in the context's
 * memory that carries a running drag from pass to pass. Menu clicks go out through the actions and
 * the working copy, the close click through the return value.
 */
#include "ui/shell/title_bar.hpp"

#include <algorithm>

#include "services/i18n/app_catalog.hpp"
#include "model/window_texts.hpp"
#include "components/accessibility/widget_access.hpp"
#include "components/label/label.hpp"
#include "components/text/text_layout.hpp"
#include "components/window_chrome/chrome.hpp"
#include "i18n/active_language.hpp"
#include "i18n/window.hpp"
#include "theme/theme.hpp"
#include "toolkit/layers.hpp"
#include "ui/shell/logo.hpp"
#include "ui/shell/menu_bar.hpp"
#include "ui/shell/panel_rule.hpp"

namespace korvane::ui::shell {

using model::UiAction;
using model::WorkspaceState;
using model::WorkspaceView;

using orvex::Rect;
using orvex::Vec2;

namespace title_bar {

// With a spacing of 8, a row of 800 leaves 800 - 55 - 8 = 737, while a row of 60 would give -3 and
// is held at 0, which makes the caller skip the branding.
float branding_width(float row_width, float spacing) { return std::max(row_width - caption_area_width - spacing, 0.0f); }

std::optional<TitleBox> workspace_title_box(float left, float right, float menu_width, float text_width,
                                            float window_center_x) {
  // The region must be strictly wider than the menus plus 180: with menus of 250, a region of 430
  // gets no title and one of 431 does.
  if (!(right - left > menu_width + 180.0f)) return std::nullopt;
  const float width = std::min(text_width + 12.0f, std::max(right - (left + menu_width + 20.0f), 90.0f));
  // For a region from 50 to 737, menus of 250 and a text of 120, the box is 132 wide and may start
  // between 316 and 597. A window centre of 400 gives 334, truly centred; a centre of 200 would
  // give 134 and is moved to 316, clear of the menus.
  const float lo = left + menu_width + 16.0f;
  // A long title can push the right limit below the left one, which std::clamp does not allow.
  // From 50 to 550 with menus of 250 and a text of 400, the width is 230 and the limit 312, under
  // 316, so both become 316.
  const float hi = std::max(lo, right - width - 8.0f);
  return TitleBox{std::clamp(window_center_x - width / 2.0f, lo, hi), width};
}

}  // namespace title_bar

namespace {

constexpr std::string_view kProduct = "Korvane";

void header_branding(orvex::Ui& row, bool dark) {
  // The box is larger than the 24-point logo, leaving 2 points at each side and 1 above and below;
  // the tooltip answers to the whole box.
  const orvex::Response box = row.allocate_exact_size({28.0f, 26.0f}, orvex::Sense::hover());
  orvex::accessibility::label_info(row.ctx(), box.id, kProduct);
  paint_logo(row.painter(), Rect::from_center_size(box.rect.center(), {24.0f, 24.0f}), dark);
  orvex::popup::tooltip_text(row, box, kProduct);
}

}  // namespace

bool title_bar_menus(orvex::Ui& root, const WorkspaceView& view, WorkspaceState& working,
                     std::vector<UiAction>& actions, const TitleBarWindow& window, PageRows pages) {
  orvex::Context& ctx = root.ctx();
  const orvex::Theme theme = orvex::theme::for_ui(root);
  const orvex::i18n::Language language = orvex::i18n::current_language(ctx);
  const orvex::i18n::WindowCaptions words = orvex::i18n::window_captions(language);
  const orvex::WindowCaptions captions{words.close, words.minimize, words.maximize, words.restore};

  const Rect panel{root.max_rect().min, {root.max_rect().max.x, root.max_rect().min.y + title_bar::height}};
  orvex::Ui bar = root.new_child(orvex::UiBuilder{}.with_id_salt("tollvik-window-titlebar").with_max_rect(panel));
  bar.painter().rect_filled(panel, orvex::CornerRadius{}, theme.background);

  // The two vertical margins of 9 leave 26 of the 44 points, which is row_height; change these
  // constants together.
  const Rect inner{{panel.min.x + title_bar::margin_left, panel.min.y + title_bar::margin_y},
                   {panel.max.x - title_bar::margin_right, panel.max.y - title_bar::margin_y}};
  orvex::Ui row = bar.new_child(orvex::UiBuilder{}.with_id_salt("row").with_max_rect(inner).with_direction(
      orvex::Direction::left_to_right));
  row.edit_style([](orvex::Style& style) { style.spacing.interact_size.y = title_bar::row_height; });
  const float spacing = row.item_spacing().x;
  const float wb = title_bar::branding_width(inner.width(), spacing);

  // Branding, menus and the workspace title share the region left of the caption buttons.
  const Rect branding{{inner.min.x, panel.min.y}, {inner.min.x + wb, panel.max.y}};
  orvex::Ui brand = row.new_child(orvex::UiBuilder{}.with_id_salt("branding").with_max_rect(branding).with_direction(
      orvex::Direction::left_to_right));
  // The product name is painted at its full width, so this clip is what keeps it out of the
  // caption buttons on a narrow window.
  brand.set_clip_rect(branding.intersect(row.clip_rect()));
  float used = 0.0f;
  if (wb > 0.0f) {
    orvex::Ui logo_row = brand.new_child(orvex::UiBuilder{}.with_max_rect(
        Rect{{branding.min.x, inner.min.y}, {branding.max.x, inner.max.y}}));
    logo_row.set_clip_rect(brand.clip_rect());
    orvex::Ui line = logo_row.new_child(orvex::UiBuilder{}.with_direction(orvex::Direction::left_to_right));
    header_branding(line, theme.dark);
    const orvex::FontId name_font = orvex::FontId::proportional(13.0f);
    const float name_width = ctx.fonts().text_width(name_font, kProduct);
    const Rect name_rect = Rect::from_min_size({line.cursor().x, inner.center().y - 8.0f}, {name_width, 16.0f});
    line.painter().text({name_rect.min.x, inner.center().y}, {0.0f, 0.5f}, kProduct, name_font, theme.text);
    // Painting text does not move the cursor, so the name's rectangle is added by hand; without it
    // the width read below would miss the name.
    line.advance_cursor_after_rect(name_rect);
    used = std::min(line.min_rect().width(), wb);
  }
  const float gap = used > 0.0f ? spacing : 0.0f;
  // The menus start one spacing after the branding, or at the very edge when none was drawn, and
  // never beyond the region's right end.
  const float left = std::min(branding.min.x + used + gap, branding.max.x);
  const float right = branding.max.x;

  const std::vector<std::string_view> headings = menu_heading_texts(ctx);
  // This width is worked out before the menus are drawn, and it both bounds their rectangle and
  // places the title after them.
  const float menu_width = orvex::text_layout::measure_labels_width(row, headings) + 12.0f;
  orvex::Ui menus = row.new_child(orvex::UiBuilder{}.with_id_salt("menus").with_max_rect(
      Rect{{left, inner.min.y}, {std::min(left + menu_width, right), inner.max.y}}).with_direction(
      orvex::Direction::left_to_right));
  title_bar_menu_bar(menus, view, working, actions, pages);

  const orvex::i18n::Catalog catalog = services::i18n::app_catalog(language);
  const std::string title = model::workspace_title(catalog, view.session);
  const orvex::FontId title_font = orvex::FontId::proportional(12.5f);
  const float title_width = ctx.fonts().text_width(title_font, title);
  // The centre is that of the whole window, not of the region between branding and captions.
  if (const auto box = title_bar::workspace_title_box(left, right, menu_width, title_width, root.max_rect().center().x)) {
    orvex::Ui title_ui = row.new_child(orvex::UiBuilder{}.with_id_salt("workspace-title").with_max_rect(
        Rect{{box->left, inner.min.y}, {box->left + box->width, inner.max.y}}).with_direction(
        orvex::Direction::left_to_right).with_placement(orvex::ItemPlacement::cross_centered));
    title_ui.add_space(0.0f);
    const orvex::Response label = orvex::label::truncated(title_ui, title, title_font, theme.text_muted);
    // The label may be cut short on screen, but the full title is reported.
    orvex::accessibility::label_info(ctx, label.id, title);
  }

  // The caption buttons take the row's right end.
  orvex::Ui captions_ui = row.new_child(orvex::UiBuilder{}.with_id_salt("captions").with_max_rect(
      Rect{{inner.max.x - title_bar::caption_area_width, inner.min.y}, inner.max}).with_direction(
      orvex::Direction::left_to_right));
  const bool close = orvex::window_chrome::caption_buttons(captions_ui, theme, window.maximized, false, captions);

  // The free surface is registered after the content, so the menus and buttons keep their own
  // presses; whatever is left of the bar moves the window.
  const orvex::Id drag_id = bar.make_id("tollvik-titlebar-drag");
  const orvex::Response surface = bar.interact(inner, drag_id, orvex::Sense::pointer_click_and_drag());
  // A drag lasts over many passes, but the native move must be started once per press, so this
  // flag records that it has begun.
  const orvex::Id moving = drag_id.with("moving");
  if (surface.clicked() && surface.double_clicked) {
    // The command asks for the opposite of the state the caller passed in, so window.maximized has
    // to be current.
    ctx.send_window_command(orvex::WindowCommand{orvex::WindowCommand::Kind::set_maximized, !window.maximized});
  } else if (surface.dragged && !ctx.memory().get_or<bool>(moving, false)) {
    orvex::window_chrome::begin_native_drag(ctx);
    ctx.memory().insert(moving, true);
  }
  // Releasing the button clears the flag, which lets the next press start a new move.
  if (!surface.is_pointer_button_down_on) ctx.memory().insert(moving, false);

  paint_bottom_rule(root.painter(), panel, theme.border);
  return close;
}

}  // namespace korvane::ui::shell
