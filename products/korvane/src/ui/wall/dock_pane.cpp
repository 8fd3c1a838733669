/*
 * Lays out the wall's dock as three cards in one vertical scroll area and draws the LAN discovery
 * card itself. show_dock_pane passes the view, the draft and the action list down to each card,
 * and the other two are filled by functions declared elsewhere. show_discovery_card draws the
 * title, the scan button and then either a hint or a limited number of rows, each through
 * show_discovered_row. Nothing is scanned or added here: clicks only append actions to the list,
 * which the caller receives.
 */
#include "ui/wall/dock_pane.hpp"

#include "components/badge/badge.hpp"
#include "components/button/button.hpp"
#include "components/card/widget.hpp"
#include "components/label/label.hpp"
#include "theme/theme.hpp"
#include "toolkit/layers.hpp"
#include "ui/wall/add_camera_form.hpp"
#include "ui/wall/dock_model.hpp"
#include "ui/wall/saved_cameras.hpp"
#include "ui/wall/wall_widgets.hpp"

namespace korvane::ui::wall {


using orvex::Button;
using orvex::ButtonVariant;
using orvex::Direction;
using orvex::FontId;
using orvex::Rect;
using orvex::Sense;
using orvex::SizeVariant;
using orvex::Stroke;
using orvex::Theme;
using orvex::Ui;
using orvex::UiBuilder;

namespace {

// Gives the three cards one common look. The id is made from a fixed name, so it stays the same
// from frame to frame.
void dock_card(Ui& ui, std::string_view id, const std::function<void(Ui&)>& body) {
  orvex::Card card;
  card.id = orvex::Id::from_name(id);
  card.size = 0;
  card.corner_radius = 10;
  orvex::card::show(card, ui, nullptr, body);
}

// The bar is invisible while dormant and grows stronger with use: the handle's opacity goes from 0
// to 0.6 to 1, its background's from 0 to 0.4 to 0.7.
void solid_scroll_bars(orvex::Style& style) {
  orvex::ScrollStyle& scroll = style.spacing.scroll;
  scroll.bar_width = 6.0f;
  scroll.handle_min_length = 12.0f;
  scroll.bar_inner_margin = 4.0f;
  scroll.bar_outer_margin = 0.0f;
  scroll.floating_width = 2.0f;
  scroll.dormant_background_opacity = 0.0f;
  scroll.active_background_opacity = 0.4f;
  scroll.interact_background_opacity = 0.7f;
  scroll.dormant_handle_opacity = 0.0f;
  scroll.active_handle_opacity = 0.6f;
  scroll.interact_handle_opacity = 1.0f;
  scroll.floating = false;
  scroll.foreground_color = false;
}

}  // namespace

void show_dock_pane(Ui& ui, const WallView& view, WallDraft& draft, ActionList& actions) {
  const Theme theme = orvex::theme::for_ui(ui);
  Ui inner = framed_rect(ui, ui.max_rect(), FrameLook{theme.background, {}, 0.0f, {12.0f, 10.0f}}, "rtsp-wall-dock");
  inner.set_min_width(inner.available_size().x);
  // Must come before the scroll area is created inside this region, which takes its bar settings
  // from the style.
  inner.edit_style(solid_scroll_bars);
  orvex::ScrollAreaOptions scroll;
  scroll.id_salt = "rtsp-wall-dock-scroll";
  // Keeps the area at the full size of the pane even when the cards are shorter.
  scroll.auto_shrink = false;
  orvex::vertical_scroll_area(inner, scroll, [&](Ui& column) {
    column.set_item_spacing({column.item_spacing().x, 12.0f});
    dock_card(column, "rtsp-wall-discovery", [&](Ui& body) { show_discovery_card(body, view, draft, actions); });
    dock_card(column, "rtsp-wall-add", [&](Ui& body) { show_add_camera_form(body, view, draft, actions); });
    dock_card(column, "rtsp-wall-saved", [&](Ui& body) { show_saved_cameras(body, view, draft, actions); });
  });
}

void show_discovery_card(Ui& ui, const WallView& view, const WallDraft& draft, ActionList& actions) {
  const Theme theme = orvex::theme::for_ui(ui);
  ui.set_item_spacing({ui.item_spacing().x, 7.0f});
  const float row_height = ui.style().spacing.interact_size.y;
  // The taller of a normal control and a badge, so the row keeps its height whether or not the
  // count is shown.
  const Rect title = ui.allocate_exact_size({ui.available_size().x, std::max(row_height, badge_height(ui))},
                                            Sense::hover()).rect;
  if (!view.discovered.empty()) {
    Ui right = centred_strip(ui, title, badge_height(ui), Direction::right_to_left);
    // Counts every camera found, not only those listed: with 12 found the badge says 12 while 8
    // rows follow.
    orvex::badge::show(right, std::to_string(view.discovered.size()), orvex::Tone::accent);
  }
  const FontId heading = strong_font(12.5f);
  Ui left = centred_strip(ui, title, line_height(ui, heading), Direction::left_to_right);
  text_line(left, view.catalog.lookup("wall.discover_title"), heading, theme.text);

  Button scan;
  scan.label = view.catalog.lookup(view.scan_in_progress ? "wall.scanning" : "wall.scan_lan");
  scan.leading_icon = 167;
  scan.tone = ButtonVariant::Primary;
  scan.size = SizeVariant::Small;
  scan.fill_width = true;
  // The same flag that changes the label to the scanning text disables the button, so no second
  // scan is queued while one runs.
  if (button_clicked(ui, scan, !view.scan_in_progress)) actions.push_back(action::ScanLan{});

  if (view.discovered.empty()) {
    orvex::label::show(ui, view.catalog.lookup("wall.discover_hint"), FontId::proportional(11.0f), theme.text_muted);
    return;
  }
  for (std::size_t i = 0; i < discovered_rows_shown(view.discovered.size()); ++i) {
    // The index in the salt keeps the rows' ids apart even for cameras of the same name; an id
    // therefore belongs to the position in the list, not to the camera.
    Ui row = ui.new_child(UiBuilder{}.with_id_salt("discovered-" + std::to_string(i)).with_direction(Direction::top_down));
    show_discovered_row(row, view, view.discovered[i], draft, actions);
    // Moves the card's cursor below the finished row, so that the next one starts under it.
    ui.advance_cursor_after_rect(row.min_rect());
  }
}

// Puts the Add button at the right end of a framed row and two truncated lines, the name above
// host and vendor, in a column at the left.
void show_discovered_row(Ui& ui, const WallView& view, const DiscoveredCamera& camera, const WallDraft& draft,
                         ActionList& actions) {
  const Theme theme = orvex::theme::for_ui(ui);
  const FrameLook look{theme.surface, Stroke{1.0f, theme.border}, 6.0f, {8.0f, 6.0f}};
  framed(ui, look, [&](Ui& inner) {
    // At least 30 points, the height of the text column that is centred in the row below.
    const float height = std::max(inner.style().spacing.interact_size.y, 30.0f);
    const Rect row = inner.allocate_exact_size({inner.available_size().x, height}, Sense::hover()).rect;
    Button add;
    add.label = view.catalog.lookup("wall.add_short");
    add.leading_icon = 74;
    add.tone = ButtonVariant::Ghost;
    add.size = SizeVariant::Small;
    Ui right = centred_strip(inner, row, 24.0f, Direction::right_to_left);
    // The request is built at the click, so it carries the user name, password and transport the
    // draft holds at that moment.
    if (button_clicked(right, add)) actions.push_back(action::AddCamera{discovered_add_request(camera, draft)});

    // Keeps 68 points free for the button but at least 80 for the text: a row of 300 gives 232,
    // one of 120 gives 80 instead of 52.
    const float column_width = std::max(row.width() - 68.0f, 80.0f);
    Ui column = inner.new_child(UiBuilder{}
                                    .with_max_rect(Rect::from_min_size({row.min.x, row.center().y - 15.0f}, {column_width, 30.0f}))
                                    .with_clip_rect(Rect::from_min_size(row.min, {column_width, row.height()}))
                                    .with_direction(Direction::top_down));
    column.set_item_spacing({column.item_spacing().x, 1.0f});
    orvex::label::truncated(column, camera.name, strong_font(11.5f), theme.text);
    orvex::label::truncated(column, camera.host + " \u00B7 " + camera.vendor, FontId::monospace(10.5f), theme.text_muted);
  });
}

}  // namespace korvane::ui::wall
