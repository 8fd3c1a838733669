/*
 * Draws the add-camera form afresh on each pass; the widgets edit the WallDraft in place and the
 * decisions come from add_form_model. Preset, host and stream changes are written on to draft.url
 * at the moment they happen. The preview and the buttons come last because they read the draft
 * after this pass's edits. What the user asks for leaves as an action in the list.
 */
#include "ui/wall/add_camera_form.hpp"

#include <cmath>
#include <vector>

#include "common/unicode_whitespace.hpp"
#include "components/button/button.hpp"
#include "components/select/widget.hpp"
#include "components/text_field/widget.hpp"
#include "theme/theme.hpp"
#include "ui/wall/wall_widgets.hpp"

namespace korvane::ui::wall {


using orvex::Button;
using orvex::ButtonVariant;
using orvex::FontId;
using orvex::Id;
using orvex::SizeVariant;
using orvex::TextField;
using orvex::Theme;
using orvex::Ui;

namespace {

constexpr std::string_view kShowSecret = "Show secret";
constexpr std::string_view kHideSecret = "Hide secret";
// Must equal the 6.0f that form_widths subtracts, or the two-part rows no longer end at the row's
// edge.
constexpr float kGap = 6.0f;

TextField field(std::string& text, std::string_view id, std::string_view hint, float width) {
  TextField options{text};
  options.id = Id::from_name(id);
  options.hint = hint;
  options.width = width;
  // Set on every field, though only the password field is marked secret.
  options.show_label = kShowSecret;
  options.hide_label = kHideSecret;
  return options;
}

// Follows the host, preset and stream choice in the connection bar's URL, unless the host is
// blank or a full URL.
void follow_composed_url(WallDraft& draft) {
  // Without a composed URL, draft.url keeps its old value instead of being emptied.
  if (auto url = composed_url(draft.camera_host, draft.vendor_index, draft.stream_choice)) draft.url = std::move(*url);
}

}  // namespace

void show_add_camera_form(Ui& ui, const WallView& view, WallDraft& draft, ActionList& actions) {
  const Theme theme = orvex::theme::for_ui(ui);
  ui.set_item_spacing({ui.item_spacing().x, 7.0f});
  const FormWidths widths = form_widths(ui.available_size().x);
  text_line(ui, view.catalog.lookup("wall.add_title"), strong_font(12.5f), theme.text);

  std::vector<orvex::SelectItem> items;
  // Items keep the table's order, so the select's index can be stored as the vendor index
  // directly.
  for (const VendorPreset& preset : services::cameras::kVendorPresets) {
    items.push_back(orvex::SelectItem{preset.main_path, preset.name, orvex::kNoIcon, true});
  }
  orvex::Select select;
  select.width = std::max(widths.row, 72.0f);
  select.id = Id::from_name("rtsp-wall-vendor-select");
  select.size = SizeVariant::Small;
  select.icon = 129;
  std::optional<std::size_t> chosen = highlighted_preset(draft.vendor_index);
  orvex::select::show(ui, select, chosen, items);
  // Compares with the highlighted row, not the stored index, so drawing alone never rewrites an
  // index past the end: with 7 presets a stored 9 shows as 6, and 6 equals 6.
  if (chosen && *chosen != highlighted_preset(draft.vendor_index)) {
    draft.vendor_index = *chosen;
    follow_composed_url(draft);
  }

  orvex::text_field::show(ui, field(draft.camera_name, "rtsp-wall-cam-name", view.catalog.lookup("wall.name_hint"),
                                    std::max(widths.row, 64.0f)));
  // Refused from the frame before: the field's message comes with the field.
  TextField host_field =
      field(draft.camera_host, "rtsp-wall-cam-host", view.catalog.lookup("wall.host_hint"), std::max(widths.row, 64.0f));
  if (form_refuses_url(draft)) {
    // With a blank host the check falls back to draft.url, so an unusable URL in the connection
    // bar marks this field as well.
    host_field.state = orvex::FieldState::Error;
    host_field.message = view.catalog.lookup("wall.scheme_refused");
  }
  const orvex::Response host = orvex::text_field::show(ui, host_field);
  if (host.changed) {
    const std::string_view trimmed = common::trim_unicode_whitespace(draft.camera_host);
    if (is_full_url(trimmed)) {
      draft.url = std::string(trimmed);
    } else {
      follow_composed_url(draft);
    }
  }

  show_credentials_row(ui, view, draft, widths);
  show_stream_choice(ui, view, draft, widths);

  const UrlPreview preview = url_preview(draft);
  text_line(ui, preview.text, FontId::monospace(10.5f), preview.muted ? theme.text_muted : theme.accent_strong);

  // Worked out after all fields were shown, so the buttons act on this pass's text and not on the
  // state behind the host field's message.
  const std::string url = effective_url(draft);
  const bool usable = !url.empty() && !form_refuses_url(draft);
  const auto [add, probe] = show_add_form_buttons(ui, view, widths, usable);
  // Enter counts only in the pass where the host field gives up focus. It needs its own usable
  // test because it does not go through the disabled button.
  const bool enter = host.lost_focus && ui.ctx().input().key_pressed(orvex::Key::Enter) && usable;
  if (add || enter) {
    // The request must be built before the fields are cleared. Preset, stream, user name, password
    // and draft.url are kept, so with the host blank the form then stands for draft.url.
    actions.push_back(action::AddCamera{form_add_request(draft)});
    draft.camera_name.clear();
    draft.camera_host.clear();
  } else if (probe) {
    // StartProbe is pushed without a URL, so the effective one is left in the draft, replacing
    // what the connection bar held.
    draft.url = url;
    actions.push_back(action::StartProbe{});
  }
}

void show_credentials_row(Ui& ui, const WallView& view, WallDraft& draft, const FormWidths& widths) {
  ui.horizontal([&](Ui& row) {
    row.set_item_spacing({kGap, row.item_spacing().y});
    orvex::text_field::show(row, field(draft.username, "rtsp-wall-cam-user", view.catalog.lookup("bar.username_hint"),
                                       std::max(widths.user, 64.0f)));
    // Kept in a local because field takes only a view of the text, which must last until the
    // password field is shown.
    const std::string hint = password_hint(view.catalog);
    TextField password = field(draft.password, "rtsp-wall-cam-pass", hint, std::max(widths.password, 64.0f));
    password.secret = true;
    orvex::text_field::show(row, password);
  });
}

void show_stream_choice(Ui& ui, const WallView& view, WallDraft& draft, const FormWidths& widths) {
  ui.horizontal([&](Ui& row) {
    row.set_item_spacing({kGap, row.item_spacing().y});
    const std::pair<StreamChoice, std::string_view> choices[] = {{StreamChoice::Main, "wall.main_stream"},
                                                                  {StreamChoice::Sub, "wall.sub_stream"}};
    for (const auto& [choice, key] : choices) {
      Button button;
      button.label = view.catalog.lookup(key);
      button.tone = ButtonVariant::Ghost;
      button.size = SizeVariant::Small;
      // Main takes the user column and Sub the rest: a row of 301 gives 147 and 148, so the odd
      // pixel is not lost.
      button.min_width = choice == StreamChoice::Main ? widths.user : widths.row - kGap - widths.user;
      button.max_width = button.min_width;  // a longer name is elided, not pushed past the pane
      button.selected = draft.stream_choice == choice;
      // The highlight was set before the click is known, so it moves on the next pass. Clicking
      // the choice already selected still composes the URL again.
      if (button_clicked(row, button)) {
        draft.stream_choice = choice;
        follow_composed_url(draft);
      }
    }
  });
}

std::pair<bool, bool> show_add_form_buttons(Ui& ui, const WallView& view, const FormWidths& widths, bool have_url) {
  bool add = false;
  bool probe = false;
  ui.horizontal([&](Ui& row) {
    row.set_item_spacing({kGap, row.item_spacing().y});
    Button add_button;
    add_button.label = view.catalog.lookup("wall.add_watch");
    add_button.leading_icon = 129;
    add_button.tone = ButtonVariant::Primary;
    add_button.size = SizeVariant::Small;

    Button probe_button;
    probe_button.label = view.catalog.lookup("bar.probe");
    probe_button.leading_icon = 177;
    probe_button.tone = ButtonVariant::Secondary;
    probe_button.size = SizeVariant::Small;
    // The minimum is set before the button is measured. In a row of 300 it is 78; should the label
    // measure 110, Probe gets 110, under the cap of 150, and Add gets 300 - 6 - 110 = 184.
    probe_button.min_width = widths.probe_button;
    // Probe keeps its whole word where the language's word is longer ("Проверить"); the row
    // still ends at the pane's edge, so Add & Watch gives up the difference.
    const float probe_width = std::min(orvex::button::width(row, probe_button), std::floor(widths.row * 0.5f));
    probe_button.min_width = probe_button.max_width = probe_width;
    add_button.min_width = add_button.max_width = widths.row - kGap - probe_width;

    add = button_clicked(row, add_button, have_url);
    // A running probe blocks only Probe; adding a camera stays possible.
    probe = button_clicked(row, probe_button, have_url && !view.probe_running);
  });
  return {add, probe};
}

}  // namespace korvane::ui::wall
