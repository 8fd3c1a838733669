/*
 * Draws the wall's main pane: a header with title, badges and layout buttons, and below it either
 * the scrolling grid of cells or a panel for a wall without cameras. show_grid_pane reserves a
 * place in the paint order, lets show_wall_grid draw everything and report which areas its cells
 * cover, and only then fills that place with the background. Cells come from show_tile_cell or
 * show_empty_slot, both of which return their rectangle for this purpose. Layout changes, scans
 * and new cameras leave as entries in the action list, while a click on a tile may change the
 * draft directly.
 */
#include "ui/wall/grid_pane.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "common/unicode_whitespace.hpp"
#include "components/badge/badge.hpp"
#include "components/button/button.hpp"
#include "components/label/label.hpp"
#include "fonts/install.hpp"
#include "icons/paint.hpp"
#include "theme/theme.hpp"
#include "toolkit/layers.hpp"
#include "ui/wall/camera_tile.hpp"
#include "ui/wall/wall_grid_layout.hpp"
#include "ui/wall/wall_widgets.hpp"

namespace korvane::ui::wall {


using orvex::Button;
using orvex::ButtonVariant;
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

constexpr orvex::IconId kLiveWallIcon = 202;
constexpr float kHeaderHeight = 24.0f;  // the small layout buttons
// Also decides how far covered areas are shrunk, so it must match the radius of 8 in the frame
// that show_tile_cell draws.
constexpr float kCellRadius = 8.0f;     // tiles' and empty slots' corners

// The pane's colour, painted only where no cell covers it: on the software renderer of a plain
// X server every pixel painted costs, and a 4×4 wall hides most of the pane. The parts are plain
// quads, which meet without seams; they match the pane's anti-aliased fill exactly when its
// edges lie on whole pixels. Otherwise, or while the wall is faded (cells that let the pane show
// through), the whole pane is filled as before.
orvex::Shape pane_background(const orvex::Painter& painter, const Rect& pane, const std::vector<Rect>& covered,
                             orvex::Color color, float pixels_per_point) {
  // Tests in physical pixels, not points: 10.5 is whole at 2 pixels per point, where it is 21, but
  // not at 1.
  const auto whole = [pixels_per_point](float v) { return std::nearbyint(v * pixels_per_point) == v * pixels_per_point; };
  if (painter.opacity() < 1.0f || !(whole(pane.min.x) && whole(pane.min.y) && whole(pane.max.x) && whole(pane.max.y))) {
    return orvex::RectShape{pane, CornerRadius{}, color, Stroke{}, StrokeKind::inside};
  }
  orvex::Mesh mesh;
  for (const Rect& part : uncovered_parts(pane, covered)) {
    // The vertices added so far; indices are relative to the whole mesh, so the second part starts
    // at 4 and uses 4, 5, 6 and 4, 6, 7.
    const auto first = std::uint32_t(mesh.vertices.size());
    // The corners run round the rectangle from the top left, and the indices below split it into
    // two triangles along the diagonal from min to max.
    for (const Vec2 corner : {part.min, Vec2{part.max.x, part.min.y}, part.max, Vec2{part.min.x, part.max.y}}) {
      mesh.vertices.push_back({corner, color});
    }
    for (const std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) mesh.indices.push_back(first + i);
  }
  return mesh;
}

}  // namespace

void show_grid_pane(Ui& ui, const WallView& view, WallDraft& draft, ActionList& actions) {
  const Theme theme = orvex::theme::for_ui(ui);
  const Rect pane = ui.max_rect();
  // Reserved before anything else is painted so that the background ends up beneath the cells,
  // although its shape is known only after they are laid out.
  const orvex::PaintSlot background = ui.painter().reserve_slot();
  // Claims the whole pane in the parent, whatever size the contents turn out to have.
  ui.advance_cursor_after_rect(pane);
  const Vec2 margin{14.0f, 10.0f};
  Ui inner = ui.new_child(UiBuilder{}
                              .with_id_salt("rtsp-live-wall-grid-pane")
                              .with_max_rect(Rect{pane.min + margin, pane.max - margin})
                              .with_clip_rect(pane)
                              .with_direction(Direction::top_down));
  inner.set_min_width(inner.available_size().x);
  const std::vector<Rect> covered = show_wall_grid(inner, view, draft, actions);
  // The covered rectangles exist only now; this fills the slot reserved at the start.
  ui.painter().fill_slot(background,
                        pane_background(ui.painter(), pane, covered, theme.surface, ui.ctx().input().pixels_per_point()));
}

// Returns the areas hidden by opaque cells. A wall without saved cameras returns none, which
// leaves the background to fill the pane behind the empty panel.
std::vector<Rect> show_wall_grid(Ui& ui, const WallView& view, WallDraft& draft, ActionList& actions) {
  const Theme theme = orvex::theme::for_ui(ui);
  const WallColors colors = wall_colors(theme.dark);
  const WallLayout layout = view.settings.wall_layout;
  // Counted once, so the badge's text and its tone come from the same number.
  const std::size_t live = live_count(view.statuses);
  const std::string badge = live_badge_text(view.catalog, live);
  show_wall_header(ui, view, actions, badge, live);
  ui.add_space(10);

  const auto& saved = view.settings.saved_cameras;
  if (saved.empty()) {
    show_empty_wall(ui, view, draft, actions);
    return {};
  }
  const int n = layout_columns(layout);
  // Uses the space left after the header and the gap, so it must be computed after both have been
  // laid out.
  const GridGeometry grid = grid_geometry(n, ui.available_size(), orvex::vertical_scroll_bar_space(ui));
  const Vec2 cell = grid.cell;
  // One entry for each slot in row order: an index into the saved cameras, or nothing for an empty
  // slot.
  const auto cell_cameras = slot_cameras(layout, saved.size());
  orvex::ScrollAreaOptions scroll;
  scroll.id_salt = "rtsp-live-wall-grid";
  scroll.auto_shrink = false;
  // Cells have a minimum size, so a small window can make the grid wider than the pane as well as
  // taller.
  scroll.horizontal = true;
  std::vector<Rect> covered;
  orvex::vertical_scroll_area(ui, scroll, [&](Ui& area) {
    // Only the pictures on screen go to the GPU, each before its tile draws it.
    if (view.upload_pictures) {
      const Rect shown = area.clip_rect();
      std::vector<std::string> ids;
      // The difference of the two origins is the scroll offset: once the content has moved up by
      // 100 points, its origin lies 100 above the visible area's and the offset is 100.
      for (const std::size_t slot : visible_slots(n, cell, shown.size(), shown.min - area.max_rect().min)) {
        if (cell_cameras[slot]) ids.push_back(saved[*cell_cameras[slot]].id);
      }
      // Has to run before the loop below, where the tiles draw these textures. Empty slots
      // contribute no id, so the list may be empty.
      view.upload_pictures(ids);
    }
    area.set_item_spacing({area.item_spacing().x, kGridGap});
    for (int r = 0; r < n; ++r) {
      // The row may extend far beyond the right edge, so cells wider than the visible area keep
      // their size and are reached by scrolling.
      Ui row = area.new_child(UiBuilder{}
                                  .with_max_rect(Rect{area.available_rect().min, area.available_rect().max + Vec2{1e6f, 0}})
                                  .with_direction(Direction::left_to_right));
      row.set_item_spacing({kGridGap, row.item_spacing().y});
      for (int c = 0; c < n; ++c) {
        // Row by row: in a 3×3 wall the third cell of the second row has r = 1 and c = 2, giving i
        // = 5. An empty slot there is shown as number 6.
        const std::size_t i = std::size_t(r * n + c);
        const Rect rect = cell_cameras[i]
                              ? show_tile_cell(row, view, draft, actions, saved[*cell_cameras[i]], cell.x, cell.y, colors)
                              : show_empty_slot(row, cell.x, cell.y, i + 1, view);
        // Inside its rounded corners and the anti-aliased edge, a cell is opaque where it shows.
        covered.push_back(rect.shrink(kCellRadius + 1.0f).intersect(area.clip_rect()));
      }
      // Moves the area's cursor past the finished row; the item spacing set above then separates
      // it from the next one.
      area.advance_cursor_after_rect(row.min_rect());
    }
  });
  return covered;
}

// Lays out the right side first, because the title gets only the width that the badges and layout
// buttons leave over.
void show_wall_header(Ui& ui, const WallView& view, ActionList& actions, std::string_view live_badge,
                      std::size_t live) {
  const Theme theme = orvex::theme::for_ui(ui);
  const Rect row = ui.allocate_exact_size({ui.available_size().x, kHeaderHeight}, Sense::hover()).rect;

  Ui bar = ui.new_child(UiBuilder{}.with_id_salt("rtsp-live-wall-layout-bar").with_max_rect(row).with_direction(
      Direction::right_to_left));
  show_layout_bar(bar, view, actions, live_badge, live);
  // A bar that placed nothing has no finite bounds; the title may then run to the row's right
  // edge.
  const float bar_left = bar.min_rect().is_finite() ? bar.min_rect().min.x : row.max.x;

  const Rect icon_cell = Rect::from_min_size({row.min.x, row.center().y - 7.0f}, {14, 14});
  orvex::icons::paint(kLiveWallIcon, ui.painter(), Rect::from_center_size(icon_cell.center(), {13.5f, 13.5f}),
                      theme.accent_strong);
  const FontId title_font = orvex::fonts::heading_font_id(ui, 15.5f);
  Ui title = centred_strip(ui, Rect{{icon_cell.max.x + 2.0f, row.min.y}, {bar_left, row.max.y}},
                           line_height(ui, title_font), Direction::left_to_right);
  // Cuts a title that is too long at the bar instead of letting it run under the badges.
  title.set_clip_rect(title.max_rect());
  text_line(title, view.catalog.lookup("wall.title"), title_font, theme.text);
}

void show_layout_bar(Ui& ui, const WallView& view, ActionList& actions, std::string_view live_badge,
                     std::size_t live) {
  const Rect span = ui.max_rect();
  ui.set_item_spacing({5.0f, ui.item_spacing().y});
  // The bar fills from right to left, so the first entry ends up rightmost and the layouts read
  // from 1×1 to 4×4 on screen.
  static constexpr std::array<WallLayout, 4> order = {WallLayout::Grid4x4, WallLayout::Grid3x3, WallLayout::Grid2x2,
                                                      WallLayout::Single1x1};
  for (const WallLayout layout : order) {
    Button button;
    button.label = layout_label(layout);
    button.tone = ButtonVariant::Ghost;
    button.size = SizeVariant::Small;
    button.selected = view.settings.wall_layout == layout;
    // Only asks for the change; the selected button follows the settings in the view.
    if (button_clicked(ui, button)) actions.push_back(action::SetWallLayout{layout});
  }
  ui.add_space(4);
  // In a right-to-left bar the cursor is at the left of what was placed, so the badges get the
  // span from there to the bar's left end.
  Ui badges = centred_strip(ui, Rect{span.min, {ui.cursor().x, span.max.y}}, badge_height(ui), Direction::right_to_left);
  badges.set_item_spacing({5.0f, badges.item_spacing().y});
  // Shown first and therefore to the right of the layout badge.
  if (!view.ffmpeg_available) orvex::badge::show(badges, view.catalog.lookup("wall.ffmpeg_missing"), orvex::Tone::warning);
  orvex::badge::show(badges, layout_badge_text(view.settings.wall_layout, live_badge), layout_badge_tone(live));
  // Makes the badges count in the bar's bounds, which show_wall_header reads to find where the
  // title must stop.
  if (badges.min_rect().is_finite()) ui.advance_cursor_after_rect(badges.min_rect());
}

// Measures the label at the font size of the chosen density, so a common width can be settled
// before the buttons are created.
float estimate_button_width(const Ui& ui, std::string_view label, bool comfortable) {
  const float w = ui.ctx().fonts().layout_single_line(label, FontId::proportional(comfortable ? 13.0f : 12.0f)).size.x;
  return button_width_for_label(w, comfortable);
}

Rect show_empty_slot(Ui& ui, float cell_width, float cell_height, std::size_t slot_number, const WallView& view) {
  const Theme theme = orvex::theme::for_ui(ui);
  const WallColors colors = wall_colors(theme.dark);
  const Rect rect = ui.allocate_exact_size({cell_width, cell_height}, Sense::hover()).rect;
  ui.painter().rect(rect, CornerRadius::same(kCellRadius), theme.surface, Stroke{1.0f, colors.line}, StrokeKind::inside);
  ui.painter().text(rect.center(), {0.5f, 0.5f}, empty_slot_text(view.catalog, slot_number), FontId::proportional(11.5f),
                    theme.text_muted);
  return rect;
}

// Centres an icon, a title, a wrapped description and a row of two or three buttons in a panel,
// each block taking its space from one column.
void show_empty_wall(Ui& ui, const WallView& view, const WallDraft& draft, ActionList& actions) {
  const Theme theme = orvex::theme::for_ui(ui);
  const WallColors colors = wall_colors(theme.dark);
  const Rect panel = ui.allocate_exact_size(empty_wall_panel_size(ui.available_size()), Sense::hover()).rect;
  const orvex::Painter painter = ui.painter().with_clip_rect(panel);
  painter.rect(panel, CornerRadius::same(10), colors.video_background, Stroke{1.0f, theme.border}, StrokeKind::inside);
  paint_viewfinder(painter, panel, colors.line);

  const float cw = empty_wall_column_width(panel.width());
  // The column has a fixed height and is centred in the panel; the clip below is the panel, so
  // contents that grow taller are cut only at its edge.
  const Rect column_rect = Rect::from_center_size(panel.center(), {cw, 188.0f});
  Ui column = ui.new_child(UiBuilder{}
                               .with_id_salt("rtsp-live-wall-empty")
                               .with_max_rect(column_rect)
                               .with_clip_rect(panel)
                               .with_direction(Direction::top_down));
  column.set_item_spacing({column.item_spacing().x, 8.0f});

  {
    const Rect icon = column.allocate_exact_size({cw, 30}, Sense::hover()).rect;
    orvex::icons::paint(kLiveWallIcon, column.painter(), Rect::from_center_size(icon.center(), {30, 30}),
                        theme.accent_strong);
  }
  {
    const std::string_view title = view.catalog.lookup("wall.empty_title");
    const orvex::Galley galley = ui.ctx().fonts().layout_single_line(title, strong_font(16.0f));
    const Rect r = column.allocate_exact_size({cw, galley.size.y}, Sense::hover()).rect;
    // The galley is placed by its left edge, so half its width is taken off the centre by hand.
    column.painter().galley({r.center().x - galley.size.x * 0.5f, r.min.y}, galley, theme.text);
  }
  {
    // Each wrapped row is centred on its own, as the column centres its items.
    const FontId font = FontId::proportional(12.0f);
    const orvex::Galley galley = ui.ctx().fonts().layout_wrapped(view.catalog.lookup("wall.empty_desc"), font, cw);
    const Rect r = column.allocate_exact_size({cw, galley.size.y}, Sense::hover()).rect;
    float top = r.min.y;
    for (const orvex::GalleyRow& row : galley.rows) {
      // The row's begin and end are offsets into the galley's text; the view points into that text
      // and lasts only as long as the galley.
      const std::string_view text = std::string_view(galley.text).substr(row.begin, row.end - row.begin);
      column.painter().text({r.center().x, top}, {0.5f, 0.0f}, text, font, theme.text_muted);
      top += galley.row_height;
    }
  }
  column.add_space(6);

  // A URL of nothing but white space counts as empty and gets no watch button.
  const bool with_watch = !common::trim_unicode_whitespace(draft.url).empty();
  const int k = with_watch ? 3 : 2;
  std::vector<std::string_view> labels = {view.catalog.lookup("wall.scan_lan"), view.catalog.lookup("bar.open")};
  if (with_watch) labels.push_back(view.catalog.lookup("wall.watch"));
  float widest = 0.0f;
  // All the buttons share the width of the widest label, so they look even in any language.
  for (const auto label : labels) widest = std::max(widest, estimate_button_width(ui, label, theme.comfortable_density));
  const float bw = empty_wall_button_width(widest, k, cw);
  const float h = theme.comfortable_density ? 28.0f : 24.0f;
  const Rect strip = column.allocate_exact_size({cw, h}, Sense::hover()).rect;
  // Widths plus the gaps between them: three buttons have two gaps, two have one.
  const float row_width = float(k) * bw + kGridGap * float(k - 1);
  // Centres the row, or starts it at the column's edge when it is too wide: 340 in a column of 400
  // starts 30 points in, 440 starts at 0.
  const float left = strip.min.x + std::max(0.0f, (cw - row_width) * 0.5f);
  Ui buttons = column.new_child(UiBuilder{}
                                    .with_max_rect(Rect::from_min_size({left, strip.min.y}, {row_width, h}))
                                    .with_direction(Direction::left_to_right));
  buttons.set_item_spacing({kGridGap, buttons.item_spacing().y});

  Button scan;
  scan.label = labels[0];
  scan.leading_icon = 167;
  scan.tone = ButtonVariant::Primary;
  scan.min_width = bw;
  if (button_clicked(buttons, scan, !view.scan_in_progress)) actions.push_back(action::ScanLan{});

  Button open;
  open.label = labels[1];
  open.leading_icon = 51;
  open.tone = ButtonVariant::Secondary;
  open.min_width = bw;
  if (button_clicked(buttons, open)) actions.push_back(action::OpenCaptureDialog{});

  if (with_watch) {
    Button watch;
    // The third label was added under the same condition as this block, so the index exists here.
    watch.label = labels[2];
    watch.leading_icon = 104;
    watch.tone = ButtonVariant::Ghost;
    watch.min_width = bw;
    if (button_clicked(buttons, watch)) {
      // The name and vendor keep the request's defaults; the other fields come from the draft as
      // they stand at the click.
      AddCameraRequest request;
      request.url = draft.url;
      request.username = draft.username;
      request.password = draft.password;
      request.watch_now = true;
      request.transport = draft.transport;
      actions.push_back(action::AddCamera{std::move(request)});
    }
  }
}

}  // namespace korvane::ui::wall
