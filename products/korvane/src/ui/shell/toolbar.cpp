/*
 * Draws the tab row with the connection controls beside it, and a second strip for credentials
 * when that is switched on. Widths are settled before drawing: the controls are measured first,
 * the tabs get what remains, and the URL field takes up the slack at the end. The same small
 * builders describe a button for measuring and for showing, so the two cannot drift apart. The
 * pure functions in the toolbar namespace decide which main button applies and what it sends, for
 * the mouse and for Enter alike. Fields and toggles change the working copy at once; the rest is
 * queued as actions.
 */
#include "ui/shell/toolbar.hpp"

#include <algorithm>

#include "services/i18n/app_catalog.hpp"
#include "common/unicode_whitespace.hpp"
#include "components/button/button.hpp"
#include "components/icon_button/icon_button.hpp"
#include "components/label/label.hpp"
#include "components/tabs/widget.hpp"
#include "components/text_field/widget.hpp"
#include "icons/icon_id.hpp"
#include "model/sanitized_url.hpp"
#include "theme/theme.hpp"
#include "model/ui_action.hpp"
#include "model/workspace_view.hpp"
#include "ui/shell/panel_rule.hpp"

namespace korvane::ui::shell {

using model::AddCameraRequest;
using model::UiAction;
using model::OpenDialog;
using model::WorkspaceState;
using model::WorkspaceTab;
using model::WorkspaceView;
namespace action = model::action;

using orvex::Rect;

namespace toolbar {

// Udp falls to the default with whatever other value may arrive, so the cycle always finds its way
// back to AutoDual.
domain::TransportPreference next_transport(domain::TransportPreference transport) {
  switch (transport) {
    case domain::TransportPreference::AutoDual:
      return domain::TransportPreference::Tcp;
    case domain::TransportPreference::Tcp:
      return domain::TransportPreference::Udp;
    default:
      return domain::TransportPreference::AutoDual;
  }
}

// 8 points are kept free before limiting: 300 available gives 292, 400 gives 320, and 100 still
// gives 150. The lower limit holds even where there is no room, so the tab bar must reserve for
// it.
float url_field_width(float available) { return std::clamp(available - 8.0f, 150.0f, 320.0f); }

MainAction main_action(bool probe_pending, WorkspaceTab tab, std::string_view url) {
  // A pending probe is tested first, so Stop stays enabled even if the URL has been emptied
  // meanwhile.
  if (probe_pending) return {MainButton::Stop, true};
  // Trimming is for this test only: a URL of spaces counts as absent, but start_action passes on
  // the text as it was typed.
  const bool url_present = !common::trim_unicode_whitespace(url).empty();
  return {tab == WorkspaceTab::LiveWall ? MainButton::Watch : MainButton::Probe, url_present};
}

UiAction start_action(WorkspaceTab tab, const WorkspaceState& working) {
  // StartProbe is sent without the URL or credentials, while AddCamera carries them in its
  // request.
  if (tab != WorkspaceTab::LiveWall) return action::StartProbe{};
  AddCameraRequest request;
  request.url = working.url;
  request.username = working.username;
  request.password = working.password;
  request.watch_now = true;
  request.transport = working.transport;
  return action::AddCamera{std::move(request)};
}

}  // namespace toolbar

namespace {

// Ctrl+Enter is the window's probe shortcut, not the field's.
bool pressed_enter(const orvex::Context& ctx) {
  return ctx.input().key_pressed(orvex::Key::Enter, orvex::ModifierRule::no_ctrl_or_command);
}

// Used for both the measured width and the real item spacing; if they differed, the space reserved
// for the bar would be wrong.
constexpr float kConnectionGap = 6.0f;

orvex::Button open_button(const orvex::i18n::Catalog& texts) {
  orvex::Button open;
  open.label = texts.lookup("bar.open");
  open.leading_icon = 51;
  open.tone = orvex::ButtonTone::Ghost;
  return open;
}

// The label differs by kind, and so does the width, which is why measuring needs the same kind
// that will be drawn.
orvex::Button main_button_of(const orvex::i18n::Catalog& texts, toolbar::MainButton kind) {
  orvex::Button main_button;
  switch (kind) {
    case toolbar::MainButton::Stop:
      main_button.label = texts.lookup("bar.stop");
      main_button.leading_icon = 106;
      main_button.tone = orvex::ButtonTone::DangerSoft;
      break;
    case toolbar::MainButton::Probe:
      main_button.label = texts.lookup("bar.probe");
      main_button.leading_icon = 104;
      main_button.tone = orvex::ButtonTone::Primary;
      break;
    case toolbar::MainButton::Watch:
      main_button.label = texts.lookup("wall.watch");
      main_button.leading_icon = 129;
      main_button.tone = orvex::ButtonTone::Primary;
      break;
  }
  return main_button;
}

orvex::Button transport_button(const WorkspaceState& working) {
  orvex::Button transport;
  transport.label = toolbar::transport_label(working.transport);
  // Each press shows the next transport: it stays the one button that switches them.
  transport.identity = "transport";
  transport.tone = orvex::ButtonTone::Secondary;
  return transport;
}

// What the connection bar needs beside its URL field: two icon buttons, Open, the main button,
// the transport button and the gaps between all six.
float connection_bar_fixed_width(const orvex::Ui& row, const orvex::i18n::Catalog& texts, const WorkspaceView& view,
                                 const WorkspaceState& working) {
  // Worked out from the same inputs as in connection_bar, so the button measured here is the one
  // shown there.
  const toolbar::MainAction main = toolbar::main_action(view.probe_pending, view.tab, working.url);
  const float icon = orvex::icon_button::metrics(0, orvex::theme::for_ui(row).comfortable_density).size.x;
  return 2.0f * icon + orvex::button::width(row, open_button(texts)) +
         orvex::button::width(row, main_button_of(texts, main.button)) + orvex::button::width(row, transport_button(working)) +
         5.0f * kConnectionGap;
}

// The row runs from right to left, so the first item added is the rightmost. Preferences comes
// first and the URL field last, where it can take the width the others leave; changing the order
// of the calls changes both the layout and the field's room.
void connection_bar(orvex::Ui& row, const orvex::i18n::Catalog& texts, const WorkspaceView& view,
                    WorkspaceState& working, std::vector<UiAction>& actions) {
  row.set_item_spacing({kConnectionGap, row.item_spacing().y});

  orvex::IconButton preferences;
  preferences.tooltip = texts.lookup("menu.settings");
  preferences.icon = 101;
  preferences.variant = 2;
  if (orvex::icon_button::show(preferences, row).clicked()) working.open_dialog = OpenDialog::Preferences;

  if (orvex::button::show(row, open_button(texts)).clicked()) actions.emplace_back(action::OpenCaptureDialog{});

  const toolbar::MainAction main = toolbar::main_action(view.probe_pending, view.tab, working.url);
  const orvex::Button main_button = main_button_of(texts, main.button);
  // Only this button may be disabled, so it gets a child scope of its own. Drawing in the child
  // does not move the row's cursor, hence the explicit advance below; without it the transport
  // button would land on top.
  orvex::Ui main_scope = row.new_child(orvex::UiBuilder{}.with_max_rect(row.available_rect()).with_direction(
      orvex::Direction::right_to_left).with_disabled(!main.enabled).with_placement(orvex::ItemPlacement::cross_centered));
  const orvex::Response main_response = orvex::button::show(main_scope, main_button);
  row.advance_cursor_after_rect(main_response.rect);
  // This state was taken before the URL field is drawn, so text typed in this pass affects the
  // button from the next one.
  if (main.enabled && main_response.clicked()) {
    if (main.button == toolbar::MainButton::Stop) {
      actions.emplace_back(action::StopProbe{});
    } else {
      actions.push_back(toolbar::start_action(view.tab, working));
    }
  }

  if (orvex::button::show(row, transport_button(working)).clicked()) {
    // The button has already been drawn with the old label; the new transport shows in the next
    // pass.
    working.transport = toolbar::next_transport(working.transport);
  }

  orvex::IconButton auth;
  auth.tooltip = texts.lookup("bar.auth");
  auth.icon = working.show_auth_strip ? 138 : 137;
  auth.variant = 2;
  auth.selected = working.show_auth_strip;
  // The flag flips after the icon is drawn, but the strip is drawn later in the same pass and
  // already follows it.
  if (orvex::icon_button::show(auth, row).clicked()) working.show_auth_strip = !working.show_auth_strip;

  orvex::TextField url{working.url};
  url.id = orvex::Id::from_name("rtsp-toolbar-url");
  url.hint = texts.lookup("bar.url_hint");
  url.icon = 169;
  url.width = toolbar::url_field_width(row.available_size().x);
  // Assistive technology reads the address without a user name, password or secret parameter.
  const std::string spoken_url = row.ctx().accessibility_active() ? rtsp::model::sanitize_url(working.url) : std::string();
  url.accessible_value = spoken_url;
  const orvex::Response field = orvex::text_field::show(row, url);
  // The field may have changed the URL just now, so the decision is made again on the new text
  // rather than taken from the one above.
  const toolbar::MainAction after_edit = toolbar::main_action(view.probe_pending, view.tab, working.url);
  // Both conditions are needed: leaving the field with a click must not start anything. Stop is
  // excluded, so Enter cannot end a running job.
  if (field.lost_focus && pressed_enter(row.ctx()) && after_edit.button != toolbar::MainButton::Stop &&
      after_edit.enabled) {
    actions.push_back(toolbar::start_action(view.tab, working));
  }
}

void workspace_tab_bar(orvex::Ui& row, const orvex::i18n::Catalog& texts, const WorkspaceView& view,
                       WorkspaceState& working, std::vector<UiAction>& actions, PageRows pages) {
  row.set_item_spacing({8.0f, row.item_spacing().y});
  orvex::Tabs tabs;
  tabs.id = "rtsp-workspace-tabs";
  // The page count stands for no selection and remains if no page matches the current tab.
  std::size_t selected = pages.size();
  for (const WorkspacePage& page : pages) {
    if (page.tab == view.tab) selected = tabs.tabs.size();
    // Tabs are added in page order, one for each, so an index into the tabs is also an index into
    // the pages.
    tabs.tabs.push_back({std::nullopt, std::string(texts.lookup(page.text_key)), page.icon, true});
  }
  tabs.selected = selected;
  tabs.style = orvex::TabStyle::Segmented;
  // The tabs give way (eliding their labels) before the URL field shrinks below its minimum.
  const float reserve = connection_bar_fixed_width(row, texts, view, working) + kConnectionGap +
                        toolbar::url_field_width(0.0f) + 8.0f + row.item_spacing().x;
  // With fixed controls of 400, a gap of 6, the minimum field of 150, its 8 free points and a
  // spacing of 8, the reserve is 572, so in a bar ending at 1012 the tabs must end at 440. The
  // maximum with the cursor keeps the width from going negative.
  const Rect tabs_rect{row.cursor(), {std::max(row.max_rect().max.x - reserve, row.cursor().x), row.max_rect().max.y}};
  orvex::Ui tabs_row = row.new_child(orvex::UiBuilder{}.with_max_rect(tabs_rect).with_direction(
      orvex::Direction::left_to_right).with_placement(orvex::ItemPlacement::cross_centered));
  // Tabs that do not fit drop their icons first, so that their labels keep more of their text.
  const orvex::TabMetrics metrics =
      orvex::tabs::metrics(tabs.style, tabs.size, orvex::theme::for_ui(row).comfortable_density);
  // The full width the tabs want, icons included: three tabs of 80 with gaps of 4 and insets of 3
  // need 8 + 6 + 240 = 254.
  float natural = metrics.gap * float(tabs.tabs.size() - 1) + 2.0f * metrics.inset;
  for (const orvex::TabMeasure& tab : orvex::tabs::measure(row, tabs.tabs, metrics.font_size, metrics.icon_size)) {
    natural += tab.width;
  }
  if (natural > tabs_rect.width()) {
    // Icons go from all tabs together, so the row keeps one look.
    for (orvex::TabItem& tab : tabs.tabs) tab.icon = orvex::kNoIcon;
  }
  orvex::tabs::show(tabs_row, tabs);
  // The advance uses what the tabs really took, not the room they were offered, so short tabs
  // leave more to the URL field.
  row.advance_cursor_after_rect(tabs_row.min_rect());
  // The widget reports a choice by changing tabs.selected. Comparing it with the starting value
  // sends an action only on a change, and the bound keeps the no-selection value from being used
  // as an index.
  if (tabs.selected != selected && tabs.selected < pages.size()) {
    actions.emplace_back(action::SelectTab{pages[tabs.selected].tab});
  }
  const Rect rest{{row.cursor().x, row.max_rect().min.y}, row.max_rect().max};
  orvex::Ui right = row.new_child(orvex::UiBuilder{}.with_id_salt("connection-bar").with_max_rect(rest).with_direction(
      orvex::Direction::right_to_left).with_placement(orvex::ItemPlacement::cross_centered));
  connection_bar(right, texts, view, working, actions);
}

// This row also runs from right to left: the password sits at the far right, the user name beside
// it and the caption to their left. Both fields write to the working copy, and no action is sent.
void connection_credentials(orvex::Ui& row, const orvex::i18n::Catalog& texts, const orvex::Theme& theme,
                            WorkspaceState& working) {
  row.set_item_spacing({8.0f, row.item_spacing().y});
  orvex::TextField password{working.password};
  password.id = orvex::Id::from_name("rtsp-auth-pass");
  password.hint = texts.lookup("bar.password_hint");
  password.secret = true;
  password.show_label = "Show secret";
  password.hide_label = "Hide secret";
  password.width = 230.0f;
  password.size = orvex::SizeVariant::Small;
  orvex::text_field::show(row, password);

  orvex::TextField user{working.username};
  user.id = orvex::Id::from_name("rtsp-auth-user");
  user.hint = texts.lookup("bar.username_hint");
  user.width = 150.0f;
  user.size = orvex::SizeVariant::Small;
  orvex::text_field::show(row, user);

  const std::string_view label = texts.lookup("bar.auth_label");
  const orvex::FontId font = orvex::FontId::proportional(11.5f);
  // One point of slack, so that rounding never cuts a label that fits.
  const float width = std::min(row.ctx().fonts().text_width(font, label) + 1.0f, std::max(row.available_size().x, 0.0f));
  // In a right-to-left row the cursor marks the right edge of the free space, so the rectangle
  // reaches back from it by the label's width.
  orvex::Ui label_ui = row.new_child(orvex::UiBuilder{}.with_max_rect(
      Rect{{row.cursor().x - width, row.max_rect().min.y}, {row.cursor().x, row.max_rect().max.y}}).with_direction(
      orvex::Direction::left_to_right).with_placement(orvex::ItemPlacement::cross_centered));
  const orvex::Response shown = orvex::label::truncated(label_ui, label, font, theme.text_muted);
  row.advance_cursor_after_rect(shown.rect);
}

}  // namespace

// The toolbar is drawn before the strip is considered, so a press on the credential toggle changes
// this pass's layout and the returned height together: 46 without the strip, 46 + 36 = 82 with it.
// The caller needs that figure to place what comes below.
float toolbar_panels(orvex::Ui& region, const WorkspaceView& view, WorkspaceState& working,
                     std::vector<UiAction>& actions, PageRows pages) {
  const orvex::Theme theme = orvex::theme::for_ui(region);
  const orvex::i18n::Catalog texts = services::i18n::app_catalog(region.ctx());
  const Rect area = region.max_rect();

  const Rect panel{area.min, {area.max.x, area.min.y + toolbar::height}};
  region.painter().rect_filled(panel, orvex::CornerRadius{}, theme.surface);
  orvex::Ui bar = region.new_child(orvex::UiBuilder{}.with_id_salt("korvane-toolbar").with_max_rect(
      Rect{{panel.min.x + 12.0f, panel.min.y}, {panel.max.x - 12.0f, panel.max.y}}).with_direction(
      orvex::Direction::left_to_right).with_placement(orvex::ItemPlacement::cross_centered));
  workspace_tab_bar(bar, texts, view, working, actions, pages);
  paint_bottom_rule(region.painter(), panel, theme.border);
  float used = toolbar::height;

  if (working.show_auth_strip) {
    const Rect strip{{area.min.x, panel.max.y}, {area.max.x, panel.max.y + toolbar::strip_height}};
    region.painter().rect_filled(strip, orvex::CornerRadius{}, theme.surface_raised);
    orvex::Ui strip_ui = region.new_child(orvex::UiBuilder{}.with_id_salt("korvane-auth-strip").with_max_rect(
        Rect{{strip.min.x + 14.0f, strip.min.y}, {strip.max.x - 14.0f, strip.max.y}}).with_direction(
        orvex::Direction::right_to_left).with_placement(orvex::ItemPlacement::cross_centered));
    connection_credentials(strip_ui, texts, theme, working);
    paint_bottom_rule(region.painter(), strip, theme.border);
    used += toolbar::strip_height;
  }
  return used;
}

}  // namespace korvane::ui::shell
