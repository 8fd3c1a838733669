/*
 * Draws the list of saved cameras and turns clicks on it into draft edits or queued actions. For
 * each camera, show_saved_cameras works out the state byte, dot colour and frame, then
 * show_saved_row lays the buttons, click area and labels over one rectangle. Selecting a camera
 * goes straight to the draft, while remove, diagnose, watch and stop are only pushed to the action
 * list, so the list being walked stays unchanged during the frame. One value outlives the frame:
 * the pointer position of the last removal, kept in the toolkit's memory, which can disable
 * Remove.
 */
#include "ui/wall/saved_cameras.hpp"

#include "components/badge/badge.hpp"
#include "components/icon_button/icon_button.hpp"
#include "components/label/label.hpp"
#include "components/accessibility/widget_access.hpp"
#include "theme/theme.hpp"
#include "toolkit/layers.hpp"
#include "toolkit/memory.hpp"
#include "ui/wall/dock_model.hpp"
#include "ui/wall/wall_widgets.hpp"

namespace korvane::ui::wall {


using orvex::Direction;
using orvex::FontId;
using orvex::Rect;
using orvex::Sense;
using orvex::Stroke;
using orvex::Theme;
using orvex::Ui;
using orvex::UiBuilder;

namespace {

bool icon_clicked(Ui& ui, std::string_view tooltip, orvex::IconId icon, bool enabled = true) {
  orvex::IconButton options;
  options.tooltip = tooltip;
  options.icon = icon;
  options.variant = 2;
  options.size = 0;
  return icon_button_clicked(ui, options, enabled);
}

// One key serves the whole list rather than one per camera, because the button to hold off belongs
// to whichever row moves up under the pointer.
const orvex::Id kRemoveGuard = orvex::Id::from_name("rtsp-wall-remove-guard");

// Whether Remove is held off this frame; the hold ends once the pointer has moved on.
bool remove_held(Ui& ui) {
  orvex::Memory& memory = ui.ctx().memory();
  // No entry means no pointer removal is being guarded, so Remove stays enabled.
  const auto removed_at = memory.get<orvex::Vec2>(kRemoveGuard);
  if (!removed_at) return false;
  if (remove_guard_holds(*removed_at, ui.ctx().input().pointer_position())) return true;
  // Erasing the entry ends the hold for good: bringing the pointer back to the old place does not
  // disable Remove again. The first row to find the hold over ends it for the rows after it as
  // well.
  memory.remove<orvex::Vec2>(kRemoveGuard);
  return false;
}

}  // namespace

void show_saved_cameras(Ui& ui, const WallView& view, WallDraft& draft, ActionList& actions) {
  const Theme theme = orvex::theme::for_ui(ui);
  const WallPalette palette = wall_palette(theme.dark);
  ui.set_item_spacing({ui.item_spacing().x, 6.0f});
  const auto& saved = view.settings.saved_cameras;
  // The height is the larger of a control and the badge, so the heading and the badge, both placed
  // in this one rectangle, have room.
  const Rect title = ui.allocate_exact_size(
      {ui.available_size().x, std::max(ui.style().spacing.interact_size.y, badge_height(ui))}, Sense::hover()).rect;
  Ui right = centred_strip(ui, title, badge_height(ui), Direction::right_to_left);
  orvex::badge::show(right, std::to_string(saved.size()), orvex::Tone::neutral);
  const FontId heading = strong_font(12.5f);
  Ui left = centred_strip(ui, title, line_height(ui, heading), Direction::left_to_right);
  text_line(left, view.catalog.lookup("wall.saved_title"), heading, theme.text);

  if (saved.empty()) {
    orvex::label::show(ui, view.catalog.lookup("wall.saved_empty"), FontId::proportional(11.0f), theme.text_muted);
    return;
  }
  for (const SavedCamera& camera : saved) {
    // Read once per row, so the dot, the button's icon and the action it pushes agree within the
    // frame.
    const std::uint8_t state = saved_state_byte(view.statuses, camera.id);
    // With nothing selected the optional is empty and equals no id, so every row gets the plain
    // look.
    const bool selected = draft.selected_camera_id == camera.id;
    const FrameLook look{selected ? theme.accent_subtle : theme.surface,
                         Stroke{1.0f, selected ? theme.accent : theme.border}, 6.0f, {8.0f, 6.0f}};
    // The camera's id in the salt ties the row's identity to the camera, not to its place in the
    // list, which shifts on removal.
    Ui row = ui.new_child(UiBuilder{}.with_id_salt("saved-" + camera.id).with_direction(Direction::top_down));
    framed(row, look, [&](Ui& inner) {
      show_saved_row(inner, view, camera, saved_dot_color(state, theme, palette), state, draft, actions);
    });
    // The row is a child with its own cursor; the parent must be moved past it or the next row
    // would start at the same place.
    ui.advance_cursor_after_rect(row.min_rect());
  }
}

void show_saved_row(Ui& ui, const WallView& view, const SavedCamera& camera, orvex::Color dot, std::uint8_t state,
                    WallDraft& draft, ActionList& actions) {
  const Theme theme = orvex::theme::for_ui(ui);
  const float height = std::max(ui.style().spacing.interact_size.y, 30.0f);
  const Rect row = ui.allocate_exact_size({ui.available_size().x, height}, Sense::hover()).rect;

  const Rect dot_cell = Rect::from_min_size({row.min.x, row.center().y - 4.0f}, {8, 8});
  ui.painter().circle_filled(dot_cell.center(), 3.5f, dot);

  // Laid from the right, so the first button added ends up rightmost: Remove at the edge, then
  // Diagnose, then watch or stop.
  Ui buttons = ui.new_child(UiBuilder{}.with_max_rect(row).with_direction(Direction::right_to_left));
  buttons.set_item_spacing({2.0f, buttons.item_spacing().y});
  show_saved_row_actions(buttons, view, actions, camera, state);

  const float label_left = dot_cell.max.x + ui.item_spacing().x;
  // Holds back 96 of the row for the dot and buttons, but never goes under 60: a row of 240 gives
  // 144, a row of 150 gives 54, raised to 60.
  const float label_width = std::max(row.width() - 96.0f, 60.0f);
  const Rect label_rect = Rect::from_min_size({label_left, row.center().y - 15.0f}, {label_width, 30.0f});
  const orvex::Response click = ui.interact(label_rect, ui.make_id("label"), Sense::click_sense());
  click.widget_info([&] {
    orvex::WidgetAccessInfo info;
    info.kind = orvex::WidgetKind::button;
    info.label = camera.name;
    info.selected = draft.selected_camera_id == camera.id;
    return info;
  });
  // The row's frame was chosen before this runs, so a new selection shows in this row's border
  // from the next frame.
  if (click.enabled && click.clicked()) select_camera(draft, camera);
  Ui labels = ui.new_child(UiBuilder{}.with_max_rect(label_rect).with_clip_rect(label_rect).with_direction(Direction::top_down));
  labels.set_item_spacing({labels.item_spacing().x, 1.0f});
  orvex::label::truncated(labels, camera.name, strong_font(11.5f), theme.text);
  show_saved_url(labels, camera.sanitized_url, theme.text_muted);
  if (click.focus_ring) {
    ui.painter().rect_stroke(label_rect, orvex::CornerRadius::same(5), orvex::Stroke{1.5f, theme.accent}, orvex::StrokeKind::inside);
  }
}

void show_saved_url(Ui& ui, std::string_view url, orvex::Color color) {
  const FontId mono = FontId::monospace(10.0f);
  const orvex::FontBook& fonts = ui.ctx().fonts();
  // Measured in the same font that paints the text; another font would make the cut too long or
  // too short.
  const std::string shown = elide_url_middle(url, ui.available_size().x,
                                             [&](std::string_view text) { return fonts.text_width(mono, text); });
  const orvex::Response response = text_line(ui, shown, mono, color);
  orvex::accessibility::plain_label_info(ui.ctx(), response.id, url, true);
  if (shown != url) orvex::popup::tooltip_text(ui, response, url);
}

void show_saved_row_actions(Ui& ui, const WallView& view, ActionList& actions, const SavedCamera& camera,
                            std::uint8_t state) {
  // After a removal the next row moves up under a resting pointer, and a second click there would
  // remove that camera too. The guard disables the button until the pointer has moved on.
  if (icon_clicked(ui, view.catalog.lookup("wall.remove_camera"), 81, !remove_held(ui))) {
    actions.push_back(action::RemoveCamera{camera.id});
    // Keyboard activation moves no row under a pointer.
    if (const auto pointer = ui.ctx().input().pointer_position();
        pointer && ui.ctx().input().pointer_released(orvex::PointerButton::Primary)) {
      ui.ctx().memory().insert(kRemoveGuard, *pointer);
    }
  }
  if (icon_clicked(ui, view.catalog.lookup("wall.diagnose"), 177)) actions.push_back(action::DiagnoseCamera{camera.id});
  // The same state byte picks the tooltip, the icon and the action below, so a click does what the
  // button showed.
  const SavedRowButton watch = watch_or_stop(state);
  if (icon_clicked(ui, view.catalog.lookup(watch.tooltip_key), watch.icon)) {
    actions.push_back(watch_or_stop_action(state, camera.id));
  }
}

}  // namespace korvane::ui::wall
