/*
 * Draws the settings modal and turns what the user does in it into edits or queued actions. The
 * body lambda pushes theme and language actions as soon as they are clicked, and writes the other
 * settings straight into the working state through buttons and sliders. The footer button just
 * raises a flag, which is read after modal::show returns, so the pushed copy is taken from the
 * working values as they stand then. The helpers in `preferences` hold the arithmetic and index
 * rules and draw nothing.
 */
#include "ui/shell/preferences_dialog.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "services/i18n/app_catalog.hpp"
#include "components/button/button.hpp"
#include "components/label/label.hpp"
#include "components/modal/widget.hpp"
#include "fonts/install.hpp"
#include "i18n/language.hpp"
#include "theme/theme.hpp"
#include "ui/shell/toolbar.hpp"

namespace korvane::ui::shell {

using model::UiAction;
using model::OpenDialog;
using model::WorkspaceState;
using model::WorkspaceView;
namespace action = model::action;

using orvex::Rect;

namespace preferences {

// The language enum's numeric value is used directly as an index into kLanguages, so the two must
// keep the same order. Reordering one of them alone would highlight the wrong button.
std::size_t selected_language(std::string_view stored_code) {
  return std::size_t(orvex::i18n::normalize_language_code(stored_code));
}

double SliderRange::snap(double value) const {
  // A NaN would pass through clamp and round unchanged and later reach a conversion to an integer,
  // so it is caught first.
  if (std::isnan(value)) return min;
  const double steps = std::round((std::clamp(value, min, max) - min) / step);
  // The cap matters when the range is not a whole number of steps: in 0..10 by 4, the value 10 is
  // 2.5 steps, rounds to 3 and would give 12.
  return std::min(min + steps * step, max);
}

// The fraction is clamped before scaling, so a pointer beyond either end gives that end's value.
// For 1..30 by 1, a fraction of 0.5 means 15.5, which snaps up to 16.
double SliderRange::at_fraction(double fraction) const {
  return snap(min + std::clamp(std::isnan(fraction) ? 0.0 : fraction, 0.0, 1.0) * (max - min));
}

// The values are matched by position, so this order must follow ApplyPreferences: time-out in
// milliseconds first, then the capture window in seconds, then transport and User-Agent.
action::ApplyPreferences apply_action(const WorkspaceState& working) {
  return {working.pref_connect_timeout_ms, working.pref_probe_duration_secs, working.pref_transport,
          working.pref_user_agent};
}

}  // namespace preferences

namespace {

// Includes a 7 unit inset at both ends for the knob, which leaves a rail of 176.
constexpr float kSliderWidth = 190.0f;

// Returns whether this button was clicked. `selected` just sets how it is drawn; storing the new
// choice is up to the caller.
bool choice(orvex::Ui& row, std::string_view label, bool selected) {
  orvex::Button button;
  button.label = label;
  button.tone = orvex::ButtonTone::Ghost;
  button.size = orvex::SizeVariant::Small;
  button.selected = selected;
  return orvex::button::show(row, button).clicked();
}

// A row of choice buttons that continues on a new line when the next button would not fit;
// a button is estimated from its label, as wide as a small button around it.
template <typename Draw>
void wrapping_row(orvex::Ui& ui, const std::vector<std::string_view>& labels, const Draw& draw) {
  const orvex::FontId font = orvex::FontId::proportional(12.0f);
  const float right = ui.max_rect().max.x;
  orvex::Ui line = ui.new_child(orvex::UiBuilder{}.with_direction(orvex::Direction::left_to_right));
  for (std::size_t i = 0; i < labels.size(); ++i) {
    const float estimate = ui.ctx().fonts().text_width(font, labels[i]) + 26.0f;
    // The first button is exempt, so no empty line is opened before it. After a wrap the button is
    // drawn without a second test, so a label wider than the whole row still gets a line. With the
    // right edge at 500 and the cursor at 430, a label 50 wide needs 76 and wraps.
    if (i > 0 && line.cursor().x + estimate > right) {
      // The finished line has to be counted in the parent before the next child is made, or the
      // new line would be laid over the old one.
      ui.advance_cursor_after_rect(line.min_rect());
      line = ui.new_child(orvex::UiBuilder{}.with_direction(orvex::Direction::left_to_right));
    }
    draw(line, i);
  }
  // The loop closes a line when it wraps away from it, so the last line is still open here.
  ui.advance_cursor_after_rect(line.min_rect());
}

// A horizontal slider: click or drag on the track, Left/Right (and Home/End) while it has focus.
// Assistive technology reads it as a slider named after its setting, with its value and range.
template <typename Int>
void slider(orvex::Ui& row, std::string_view name, Int& value, const preferences::SliderRange& range,
            std::string_view suffix, const orvex::Theme& theme) {
  const orvex::Response track = row.allocate_exact_size({kSliderWidth, 20.0f}, orvex::Sense::click_and_drag());
  // Starts from the stored value moved onto the step grid; pointer and keys then change this local
  // copy.
  double current = range.snap(double(value));
  // A click is tested as well as a held button because the button is already up when the click is
  // reported. The position is optional and must be present before it is read.
  if ((track.is_pointer_button_down_on || track.clicked()) && row.ctx().input().pointer_position()) {
    const float x = row.ctx().input().pointer_position()->x;
    // The lower bound of 1 on the width keeps the division away from zero.
    current = range.at_fraction((x - track.rect.min.x) / std::max(track.rect.width(), 1.0f));
  }
  // Keys act on the value after any pointer change in the same frame. Arrow steps go through snap,
  // so Left at the minimum stays there. Consuming a key keeps it from being handled again by other
  // widgets.
  if (track.has_focus) {
    orvex::InputState& input = row.ctx().input();
    if (input.consume_key(orvex::Key::ArrowLeft, orvex::ModifierRule::no_ctrl_or_command)) current = range.snap(current - range.step);
    if (input.consume_key(orvex::Key::ArrowRight, orvex::ModifierRule::no_ctrl_or_command)) current = range.snap(current + range.step);
    if (input.consume_key(orvex::Key::Home, orvex::ModifierRule::no_ctrl_or_command)) current = range.min;
    if (input.consume_key(orvex::Key::End, orvex::ModifierRule::no_ctrl_or_command)) current = range.max;
  }
  // Truncated and saturated into the field's type.
  const double bounded = std::clamp(current, double(std::numeric_limits<Int>::min()), double(std::numeric_limits<Int>::max()));
  // Written back on each draw, even without input, so a stored value off the grid is replaced once
  // the dialog shows it: 1300 ms becomes 1500. The knob, the text and the accessibility record
  // below all read this stored value.
  value = Int(bounded);

  // Needs a range with max above min. For 8000 ms in 1000..15000 this is 7000 / 14000 = 0.5, which
  // puts the knob's centre 7 + 0.5 * 176 = 95 from the track's left edge.
  const float fraction = float((double(value) - range.min) / (range.max - range.min));
  const float y = track.rect.center().y;
  const float knob_x = track.rect.min.x + 7.0f + fraction * (track.rect.width() - 14.0f);
  // Inset by the knob's resting radius, so the knob stays inside the track at both ends.
  const Rect rail{{track.rect.min.x + 7.0f, y - 2.0f}, {track.rect.max.x - 7.0f, y + 2.0f}};
  row.painter().rect_filled(rail, orvex::CornerRadius::same(2), theme.border);
  row.painter().rect_filled(Rect{rail.min, {knob_x, rail.max.y}}, orvex::CornerRadius::same(2), theme.accent);
  row.painter().circle_filled({knob_x, y}, track.hovered || track.focus_ring ? 7.5f : 7.0f, theme.accent_strong);
  if (track.focus_ring) {
    row.painter().rect_stroke(track.rect.shrink(0.75f), orvex::CornerRadius::same(5), orvex::Stroke{1.5f, theme.accent},
                              orvex::StrokeKind::inside);
  }
  const std::string text = std::to_string(value) + std::string(suffix);
  const orvex::FontId font = orvex::FontId::proportional(12.0f);
  const float width = row.ctx().fonts().text_width(font, text);
  const orvex::Response shown = row.allocate_exact_size({width, 20.0f}, orvex::Sense::hover());
  row.painter().text({shown.rect.min.x, shown.rect.center().y}, {0.0f, 0.5f}, text, font, theme.text);
  track.widget_info([&] {
    orvex::WidgetAccessInfo info;
    info.kind = orvex::WidgetKind::slider;
    info.label = std::string(name);
    // The spoken text keeps the unit, such as "8000 ms", while the numeric value and its limits
    // are plain numbers.
    info.current_text = text;
    info.numeric_value = double(value);
    info.minimum_value = range.min;
    info.maximum_value = range.max;
    return info;
  });
}

}  // namespace

void preferences_dialog(orvex::Context& ctx, const WorkspaceView& view, WorkspaceState& working,
                        std::vector<UiAction>& actions) {
  const orvex::Theme theme = orvex::theme::for_context(ctx);
  const orvex::i18n::Catalog texts = services::i18n::app_catalog(ctx);
  // Raised by the footer and read after the modal has been shown, so the footer itself pushes
  // nothing.
  bool apply = false;

  orvex::Modal modal;
  modal.id = orvex::Id::from_name("korvane-settings");
  modal.title = texts.lookup("set.title");
  modal.close_label = "Close";
  modal.width = 552.0f;
  modal.tone = 5;
  modal.show_close = true;
  modal.close_on_scrim_click = true;
  modal.close_on_escape = true;
  modal.measure_first_frame = true;

  const auto caption = [&](orvex::Ui& ui, std::string_view key) {
    orvex::label::show(ui, texts.lookup(key), orvex::fonts::heading_font_id(ui, 12.0f), theme.text);
  };
  const auto body = [&](orvex::Ui& ui) {
    ui.set_item_spacing({ui.item_spacing().x, 11.0f});
    caption(ui, "set.appearance");
    ui.horizontal([&](orvex::Ui& row) {
      constexpr std::array<std::pair<std::string_view, services::settings::AppTheme>, 3> themes = {{
          {"set.theme_dark", services::settings::AppTheme::Dark},
          {"set.theme_light", services::settings::AppTheme::Light},
          {"set.theme_system", services::settings::AppTheme::System},
      }};
      for (const auto& [key, value] : themes) {
        // The highlight follows the settings in `view`, not the click. It moves once the pushed
        // action has changed those settings.
        if (choice(row, texts.lookup(key), view.settings.theme == value)) actions.emplace_back(action::SetTheme{value});
      }
    });
    caption(ui, "set.language");
    const std::size_t language = preferences::selected_language(view.settings.language_code);
    std::vector<std::string_view> language_names;
    for (const auto& entry : preferences::kLanguages) language_names.push_back(entry.name);
    wrapping_row(ui, language_names, [&](orvex::Ui& row, std::size_t i) {
      orvex::Button button;
      button.label = preferences::kLanguages[i].name;
      button.tone = orvex::ButtonTone::Ghost;
      button.size = orvex::SizeVariant::Small;
      button.selected = i == language;
      if (orvex::button::show(row, button).clicked()) {
        // The code is copied into the action as an owned string, taken from the same kLanguages
        // row as the button's label.
        actions.emplace_back(action::SetLanguage{std::string(preferences::kLanguages[i].code)});
      }
    });
    caption(ui, "set.transport");
    ui.horizontal([&](orvex::Ui& row) {
      for (domain::TransportPreference value : {domain::TransportPreference::AutoDual, domain::TransportPreference::Tcp, domain::TransportPreference::Udp}) {
        // Edits the working copy directly and pushes no action, so the highlight follows at the
        // next draw.
        if (choice(row, toolbar::transport_label(value), working.pref_transport == value)) working.pref_transport = value;
      }
    });
    caption(ui, "set.user_agent");
    wrapping_row(ui, {preferences::kUserAgentLabels.begin(), preferences::kUserAgentLabels.end()},
                 [&](orvex::Ui& row, std::size_t i) {
      orvex::Button button;
      button.label = preferences::kUserAgentLabels[i];
      button.tone = orvex::ButtonTone::Ghost;
      button.size = orvex::SizeVariant::Small;
      button.selected = std::size_t(working.pref_user_agent) == i;
      // The button index is cast straight to the preset, so UserAgentPreset must number its values
      // from 0 in the order of kUserAgentLabels.
      if (orvex::button::show(row, button).clicked()) working.pref_user_agent = model::UserAgentPreset(i);
    });
    // The two sliders start at one x: their captions share a column as wide as the wider one.
    const orvex::FontId slider_caption_font = orvex::FontId::proportional(12.0f);
    const std::string_view duration = texts.lookup("set.duration");
    const std::string_view timeout = texts.lookup("set.timeout");
    const float caption_column = std::max(ctx.fonts().text_width(slider_caption_font, duration),
                                          ctx.fonts().text_width(slider_caption_font, timeout));
    const auto slider_caption = [&](orvex::Ui& row, std::string_view text) {
      const orvex::Response shown = orvex::label::show(row, text, slider_caption_font, theme.text);
      // Pads the narrower caption up to the shared column. With captions 90 and 120 wide the first
      // gets 30 more and the second none.
      row.add_space(std::max(caption_column - shown.rect.width(), 0.0f));
    };
    ui.horizontal([&](orvex::Ui& row) {
      slider_caption(row, duration);
      slider(row, duration, working.pref_probe_duration_secs, preferences::kCaptureSeconds, " s", theme);
    });
    ui.horizontal([&](orvex::Ui& row) {
      slider_caption(row, timeout);
      slider(row, timeout, working.pref_connect_timeout_ms, preferences::kTimeoutMs, " ms", theme);
    });
  };
  const auto footer = [&](orvex::Ui& ui) {
    // Laid out from the right, which puts the save button at the footer's right edge.
    orvex::Ui row = ui.new_child(orvex::UiBuilder{}.with_direction(orvex::Direction::right_to_left));
    orvex::Button save;
    save.label = texts.lookup("set.save");
    save.tone = orvex::ButtonTone::Primary;
    save.size = orvex::SizeVariant::Medium;
    if (orvex::button::show(row, save).clicked()) apply = true;
    ui.advance_cursor_after_rect(row.min_rect());
  };

  const orvex::ModalResponse response = orvex::modal::show(ctx, modal, body, footer);
  if (apply) actions.emplace_back(preferences::apply_action(working));
  // Saving and closing both end the dialog. Closing without saving pushes no action and leaves the
  // working values as they were edited.
  if (apply || response.closed) working.open_dialog = OpenDialog::None;
}

}  // namespace korvane::ui::shell
