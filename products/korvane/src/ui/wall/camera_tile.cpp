/*
 * Draws one saved camera as a framed cell of the wall and reports what the user did in it.
 * show_tile_cell gathers the camera's status, texture and flags into a TileModel, then hands that
 * one snapshot to the title row, the video area and the control row, which take their space from
 * the same body from top to bottom. A click on the picture changes the draft at once through
 * select_camera, while a click on a control only queues an action for the caller. The model points
 * into the view, so it is rebuilt on each call and must not be kept.
 */
#include "ui/wall/camera_tile.hpp"

#include <string>
#include <vector>

#include "components/badge/badge.hpp"
#include "components/button/button.hpp"
#include "components/label/label.hpp"
#include "theme/theme.hpp"
#include "toolkit/layers.hpp"
#include "ui/wall/dock_model.hpp"
#include "ui/wall/tile_layout.hpp"
#include "ui/wall/wall_widgets.hpp"

namespace korvane::ui::wall {

using orvex::Button;
using orvex::Color;
using orvex::CornerRadius;
using orvex::Direction;
using orvex::FontId;
using orvex::Rect;
using orvex::Sense;
using orvex::SizeVariant;
using orvex::Stroke;
using orvex::StrokeKind;
using orvex::Theme;
using orvex::Ui;
using orvex::UiBuilder;
using orvex::Vec2;

namespace {

constexpr float kControlHeight = 24.0f;  // small buttons
// Used both to measure the icon button in fitting_labels and to draw it in show_controls; the two
// must agree, or the labels are fitted against the wrong width.
constexpr std::uint8_t kIconOnlySize = 1;  // the small 24 × 24 icon button

// What one tile shows this frame.
struct TileModel {
  // A reference into the caller's data, as status is a pointer into view.statuses: the model is
  // valid only while both stay unchanged.
  const SavedCamera& camera;
  const LiveStatus* status = nullptr;
  // 0 means there is no picture to draw.
  TextureId texture = 0;
  bool recording = false;
  // True for every state but Standby, and false when the camera has no status at all.
  bool active = false;
};

TileModel tile_model(const WallView& view, const SavedCamera& camera) {
  TileModel model{camera};
  if (const auto found = view.statuses.find(camera.id); found != view.statuses.end()) model.status = &found->second;
  if (const auto found = view.texture_ids.find(camera.id); found != view.texture_ids.end()) model.texture = found->second;
  // Recording implies a status, which lets show_title_row read recording_secs without a null check
  // of its own.
  model.recording = model.status != nullptr && model.status->recording;
  model.active = model.status != nullptr && model.status->state != LiveState::Standby;
  return model;
}

// Shares the row out by priority: the stream figures take their full width at the right, the
// badges follow from the left, and the name is truncated to whatever is left between them.
void show_title_row(Ui& ui, const WallView& view, const TileModel& tile, const Theme& theme) {
  const float row_height = std::max(badge_height(ui), line_height(ui, strong_font(12.0f)));
  const Rect row = ui.allocate_exact_size({ui.available_size().x, row_height}, Sense::hover()).rect;

  const FontId mono = FontId::monospace(10.5f);
  Ui right = centred_strip(ui, row, line_height(ui, mono), Direction::right_to_left);
  const std::string figures = tile_stream_label(tile.status, tile.camera.transport);
  const orvex::Galley galley = ui.ctx().fonts().layout_single_line(figures, mono);
  const Rect figures_rect = right.allocate_exact_size(galley.size, Sense::hover()).rect;
  right.painter().galley(figures_rect.min, galley, theme.text_muted);

  // Badges and name end 6 points before the figures: with figures starting at x = 300, this span
  // stops at 294.
  const Rect identity_span{row.min, {figures_rect.min.x - 6.0f, row.max.y}};
  Ui badges = centred_strip(ui, identity_span, badge_height(ui), Direction::left_to_right);
  badges.set_item_spacing({5.0f, badges.item_spacing().y});
  // A camera without a status is passed on as nullopt, so state_presentation also decides how that
  // case looks.
  const StatePresentation look = state_presentation(tile.status ? std::optional(tile.status->state) : std::nullopt);
  orvex::badge::show(badges, view.catalog.lookup(look.badge_key), look.tone);
  if (tile.recording) {
    orvex::badge::show(badges, "REC " + std::to_string(tile.status->recording_secs) + "s", orvex::Tone::danger);
  }
  const FontId name_font = strong_font(12.0f);
  // Starts at the cursor the badges left behind, so it has to be built after the last badge is
  // shown.
  Ui name = centred_strip(ui, Rect{{badges.cursor().x, row.min.y}, identity_span.max}, line_height(ui, name_font),
                          Direction::left_to_right);
  orvex::label::truncated(name, tile.camera.name, name_font, theme.text);
}

// The message under the state: at most two lines that fit the area, centred, from `top` down.
void paint_message_lines(const orvex::Painter& painter, const Ui& ui, const Rect& area, float top,
                         std::string_view message, orvex::Color color) {
  const FontId mono = FontId::monospace(10.5f);
  const orvex::FontBook& fonts = ui.ctx().fonts();
  // Leaves 16 points free on each side but never wraps to less than 40: an area 220 wide gives
  // 188, one 60 wide gives 40 rather than 28.
  const auto lines = fit_lines(message, std::max(area.width() - 32.0f, 40.0f), 2,
                               [&](std::string_view text) { return fonts.text_width(mono, text); });
  const float step = line_height(ui, mono);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    painter.text({area.center().x, top + step * float(i)}, {0.5f, 0.0f}, lines[i], mono, color);
  }
}

// A camera that is not live keeps its last picture, dimmed, with what went wrong and when the
// picture came.
void paint_stale_picture(const orvex::Painter& painter, const Ui& ui, const WallView& view, const TileModel& tile,
                         const Rect& rect, const WallColors& colors) {
  const Rect picture = tile_picture_rect(rect);
  // The whole texture is drawn with a grey tint, which keeps the text painted over it readable.
  painter.image(picture, tile.texture, {0.0f, 0.0f}, {1.0f, 1.0f}, orvex::Color::from_rgb(96, 96, 96));
  // A fixed light colour instead of the theme's, because the text lies on the dimmed picture in
  // both light and dark themes.
  const orvex::Color text = orvex::Color::from_rgb(241, 245, 249);
  const StatePresentation look = state_presentation(tile.status ? std::optional(tile.status->state) : std::nullopt);
  const Vec2 c = rect.center();
  const FontId title_font = FontId::proportional(13.0f);
  painter.text({c.x, c.y - 22.0f}, {0.5f, 0.5f}, view.catalog.lookup(look.placeholder_key), title_font, text);
  const std::string message = tile_message(tile.status, tile.camera.sanitized_url, view.catalog);
  paint_message_lines(painter, ui, rect, c.y - 10.0f, message, look.danger_message ? colors.danger : text);
  // The time is anchored by its bottom edge 6 points above the picture's lower edge, and is left
  // out when no frame time is known.
  if (tile.status != nullptr && tile.status->last_frame_at) {
    painter.text({c.x, picture.max.y - 6.0f}, {0.5f, 1.0f}, last_frame_text(view.catalog, *tile.status->last_frame_at),
                 FontId::monospace(10.0f), text);
  }
}

// Paints one of three contents over the same background: a stale picture with its messages, a
// current picture alone, or a viewfinder with the state's placeholder when there is no texture.
void paint_video_area(Ui& ui, const WallView& view, const TileModel& tile, const Rect& rect, bool stale,
                      const WallColors& colors, const Theme& theme) {
  const orvex::Painter painter = ui.painter().with_clip_rect(rect);
  painter.rect(rect, CornerRadius::same(6), colors.video_background, Stroke{1.0f, colors.line}, StrokeKind::inside);
  if (stale) {
    paint_stale_picture(painter, ui, view, tile, rect, colors);
    return;
  }
  // Stale pictures have returned above, so a texture here is current and needs no text over it.
  if (tile.texture != 0) {
    painter.image(tile_picture_rect(rect), tile.texture);
    return;
  }
  paint_viewfinder(painter, rect, colors.line);
  const Vec2 c = rect.center();
  const StatePresentation look = state_presentation(tile.status ? std::optional(tile.status->state) : std::nullopt);
  painter.text({c.x, c.y - 8.0f}, {0.5f, 0.5f}, view.catalog.lookup(look.placeholder_key), FontId::proportional(13.0f),
               theme.text);
  paint_message_lines(painter, ui, rect, c.y + 4.0f, tile_message(tile.status, tile.camera.sanitized_url, view.catalog),
                      look.danger_message ? colors.danger : theme.text_muted);
}

// Takes the space and the click first, then sets the accessibility data, and paints last because
// the stale flag and the rectangle are needed for that.
void show_video_area(Ui& ui, const WallView& view, WallDraft& draft, const TileModel& tile, Vec2 cell,
                     const WallColors& colors, const Theme& theme) {
  const orvex::Response area = ui.allocate_exact_size(tile_video_size(cell), Sense::click_sense());
  // The tile's border was chosen before this click, so it shows the new selection on the next
  // frame.
  if (area.enabled && area.clicked()) select_camera(draft, tile.camera);
  area.widget_info([&] {
    orvex::WidgetAccessInfo info;
    info.kind = orvex::WidgetKind::button;
    info.label = tile.camera.name;
    // Read from the draft after the click was handled, so it already reports a selection made in
    // this frame.
    info.selected = draft.selected_camera_id == tile.camera.id;
    return info;
  });
  // The painted texts are cut to the tile; the whole of them is in the tooltip, the tile's
  // description and a label of its own, which assistive technology reads as the tile's text.
  const std::string description = tile_access_description(tile.status, tile.camera.sanitized_url, view.catalog);
  if (orvex::AccessNode* node = ui.ctx().find_access_node(area.id)) node->description = description;
  // The derived id gives the text a node apart from the button's own, so the description can be
  // read without replacing the button's label.
  if (orvex::AccessNode* text = ui.ctx().access_node(area.id.with("status"))) {
    text->role = orvex::AccessRole::label;
    text->value = description;
    text->bounds = area.rect;
  }
  // Without a texture nothing can be stale; that case gets the placeholder instead.
  const bool stale = tile.texture != 0 && picture_is_stale(tile.status);
  // A current picture has no painted message, so only the other two cases need the tooltip.
  if (tile.texture == 0 || stale) orvex::popup::tooltip_text(ui, area, description);

  paint_video_area(ui, view, tile, area.rect, stale, colors, theme);
  // Drawn after the video area, which fills the same rectangle and would otherwise cover the ring.
  if (area.focus_ring) {
    ui.painter().with_clip_rect(area.rect).rect_stroke(area.rect.shrink(0.75f), CornerRadius::same(6), Stroke{1.5f, theme.accent},
                                                      StrokeKind::inside);
  }
}

// Builds the button for measuring as well as for drawing, so the widths that fitting_labels
// compares are those of the buttons shown.
orvex::Button control_button(const WallView& view, const TileControl& control) {
  Button button;
  button.label = view.catalog.lookup(control.label_key);
  button.leading_icon = control.icon;
  button.tone = control.variant;
  button.size = SizeVariant::Small;
  return button;
}

// Which labels fit: a 4×4 wall in a default window leaves a row too narrow for all four.
ControlLabels fitting_labels(const Ui& ui, const WallView& view, const std::vector<TileControl>& controls, float width) {
  std::vector<float> widths;
  widths.reserve(controls.size());
  for (const TileControl& control : controls) widths.push_back(orvex::button::width(ui, control_button(view, control)));
  return control_labels(width, widths, orvex::icon_button::metrics(kIconOnlySize, false).size.x);
}

void show_controls(Ui& ui, const WallView& view, ActionList& actions, const TileModel& tile) {
  const Rect row = ui.allocate_exact_size({ui.available_size().x, kControlHeight}, Sense::hover()).rect;
  Ui left = ui.new_child(UiBuilder{}.with_max_rect(row).with_direction(Direction::left_to_right));
  left.set_item_spacing({kControlSpacing, left.item_spacing().y});
  // The last control goes to the right end and the others to the left, so the list must not be
  // empty and its order matters.
  const auto controls = tile_controls(tile.active, tile.recording, tile.texture != 0);
  const ControlLabels labels = fitting_labels(left, view, controls, row.width());
  // Draws a control in the given region, labelled or as an icon whose tooltip carries the label,
  // and queues its action with the camera's id when clicked.
  auto show = [&](Ui& region, const TileControl& control, bool labelled) {
    const Button button = control_button(view, control);
    bool clicked = false;
    if (labelled) {
      clicked = button_clicked(region, button, control.enabled);
    } else {
      orvex::IconButton icon;
      icon.tooltip = button.label;
      icon.icon = control.icon;
      icon.variant = std::uint8_t(control.variant);
      icon.size = kIconOnlySize;
      clicked = icon_button_clicked(region, icon, control.enabled);
    }
    if (clicked) actions.push_back(tile_action(control.kind, tile.camera.id));
  };
  // Stops one short of the end: with four controls, 0 to 2 are drawn here and 3 is left for the
  // right side. These lose their labels as soon as not all of them fit, while the last keeps its
  // own unless none fit.
  for (std::size_t i = 0; i + 1 < controls.size(); ++i) show(left, controls[i], labels == ControlLabels::all);
  // Begins where the left group ended, so that group must be drawn first.
  Ui right = ui.new_child(
      UiBuilder{}.with_max_rect(Rect{{left.cursor().x, row.min.y}, row.max}).with_direction(Direction::right_to_left));
  show(right, controls.back(), labels != ControlLabels::none);
}

}  // namespace

Rect show_tile_cell(Ui& ui, const WallView& view, WallDraft& draft, ActionList& actions, const SavedCamera& camera,
                    float cell_width, float cell_height, const WallColors& colors) {
  const Theme theme = orvex::theme::for_ui(ui);
  const TileModel tile = tile_model(view, camera);
  // Taken before the video area handles clicks, so the frame below matches the selection as it
  // stood when the cell began.
  const bool selected = draft.selected_camera_id == camera.id;
  const TileBorder border = tile_border(tile.recording, selected);
  const Color border_color = border.role == TileBorder::Role::danger   ? colors.danger
                             : border.role == TileBorder::Role::accent ? theme.accent
                                                                       : theme.border;
  const Vec2 cell{cell_width, cell_height};
  const Rect rect = ui.allocate_exact_size(cell, Sense::hover()).rect;
  const FrameLook look{theme.surface_raised, Stroke{border.width, border_color}, 8.0f, {8.0f, 8.0f}};
  // The cell is never below 220 × 196, so the body is the content size of the tile layout.
  Ui body = framed_rect(ui, rect, look, camera.id);
  body.set_item_spacing({body.item_spacing().x, 6.0f});
  // The three calls take space from the body in turn; their order is the order on screen.
  show_title_row(body, view, tile, theme);
  show_video_area(body, view, draft, tile, cell, colors, theme);
  show_controls(body, view, actions, tile);
  return rect;
}

}  // namespace korvane::ui::wall
