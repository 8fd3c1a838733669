/*
 * Draws the verdict card with its action bar, and the dual-transport proof. show_root_cause_card
 * derives the live source, the tone and the palette once and passes them down, so the buttons,
 * badge and stripe agree within a pass. Which buttons appear, and what a click does, are decided
 * by functions that need no Ui. A click either queues an action for the shell or changes the
 * draft; the card carries out nothing itself.
 */
#include "ui/overview/root_cause.hpp"

#include <algorithm>

#include "components/badge/badge.hpp"
#include "components/button/button.hpp"
#include "components/card/widget.hpp"
#include "components/label/label.hpp"
#include "ui/kit/card_heading.hpp"
#include "ui/kit/frame_box.hpp"
#include "ui/kit/wrapping_row.hpp"

namespace korvane::ui::overview {

using kit::WrappingRow;
using kit::FrameBox;
using kit::frame_box;
using kit::PagePalette;
using kit::page_palette;
namespace {

using orvex::Color;
using orvex::CornerRadius;
using orvex::Direction;
using orvex::FontId;
using orvex::Rect;
using orvex::Stroke;
using orvex::StrokeKind;
using orvex::Tone;
using orvex::Ui;
using orvex::UiBuilder;
using orvex::Vec2;

std::string boundary_text(domain::FailureBoundary boundary) { return std::string(domain::display_name(boundary)); }

// Gives a button its looks only; its effect is in apply_bar_click, so a new BarButton needs a case
// in both switches and a place in action_bar_buttons.
orvex::Button bar_button(BarButton which, const orvex::i18n::Catalog& catalog) {
  orvex::Button b;
  b.size = orvex::SizeVariant::Small;
  switch (which) {
    case BarButton::CopySummary:
      b.label = catalog.lookup("ov.copy_ai");
      b.tone = orvex::ButtonVariant::Ghost;
      b.leading_icon = 79;
      break;
    case BarButton::Compare:
      b.label = catalog.lookup("cmp.open_short");
      b.tone = orvex::ButtonVariant::Ghost;
      b.leading_icon = 177;
      break;
    case BarButton::PinBaseline:
      b.label = catalog.lookup("ov.pin_a");
      b.tone = orvex::ButtonVariant::Secondary;
      b.leading_icon = 47;
      break;
    case BarButton::Watch:
      b.label = catalog.lookup("wall.watch");
      b.tone = orvex::ButtonVariant::Primary;
      b.leading_icon = 129;
      break;
  }
  return b;
}

}  // namespace

Color stripe_color(domain::Severity severity, const orvex::Theme& theme, const PagePalette& palette) {
  switch (severity) {
    case domain::Severity::Error: return palette.red;
    case domain::Severity::Warning: return palette.amber;
    case domain::Severity::Info: return theme.accent;
    case domain::Severity::Ok: return palette.green;
  }
  // Reached only by a value outside the four enumerators. With no default case in the switch,
  // compilers can warn when a severity is added without a colour.
  return theme.accent;
}

// A frame 60 high gets a stripe 4 wide and 48 high, 1 inside the left edge and 6 from the top and
// bottom. Frames lower than 20 keep a stripe of 8.
Rect stripe_rect(const Rect& frame) {
  return Rect::from_min_size({frame.min.x + 1, frame.min.y + 6}, {4, std::max(frame.height() - 12, 8.0f)});
}

std::optional<LiveSource> live_source(const domain::ProbeSource& source) {
  // get_if yields null for every other kind of source, so the result doubles as the test for
  // whether the session is live.
  const auto* live = std::get_if<domain::ProbeSource::LiveRtsp>(&source.value);
  if (live == nullptr) return std::nullopt;
  return LiveSource{live->sanitized_url, live->transport};
}

// The order is from right to left, because the bar is laid out from the right edge: the copy
// button sits outermost, and Watch, when present, is the leftmost.
std::vector<BarButton> action_bar_buttons(bool baseline_set, bool live) {
  std::vector<BarButton> buttons{BarButton::CopySummary};
  if (baseline_set) buttons.push_back(BarButton::Compare);
  buttons.push_back(BarButton::PinBaseline);
  if (live) buttons.push_back(BarButton::Watch);
  return buttons;
}

void apply_bar_click(BarButton button, const std::optional<LiveSource>& live, OverviewDraft& draft, ActionList& actions) {
  switch (button) {
    case BarButton::CopySummary: actions.push_back(action::CopySummary{}); return;
    // The one click that queues no action: it changes the draft, which holds the dialog to open.
    case BarButton::Compare: draft.open_dialog = OpenDialog::Compare; return;
    case BarButton::PinBaseline: actions.push_back(action::PinBaselineA{}); return;
    case BarButton::Watch:
      // The bar offers Watch only with a live source, but the function can be called with any
      // pair, and dereferencing an empty optional is undefined.
      if (!live) return;
      // The address is the session's sanitized one, while the user name and password come from the
      // connection bar as it stands at the click, not from the session.
      actions.push_back(action::AddCamera{AddCameraRequest{"", live->sanitized_url, draft.username, draft.password,
                                                                      std::nullopt, true, live->transport}});
      return;
  }
}

void show_action_bar(Ui& ui, const orvex::i18n::Catalog& catalog, bool baseline_set, const std::optional<LiveSource>& live,
                     OverviewDraft& draft, ActionList& actions) {
  // The button list is built once before the loop, so a click handled here cannot change which
  // buttons the rest of this pass draws.
  for (const BarButton which : action_bar_buttons(baseline_set, live.has_value())) {
    if (orvex::button::ui(ui, bar_button(which, catalog)).clicked()) apply_bar_click(which, live, draft, actions);
  }
}

void show_verdict_headline(Ui& ui, const domain::diagnosis::Diagnosis& diagnosis, Tone tone) {
  const orvex::Theme theme = orvex::theme::for_ui(ui);
  // The badge goes first because its rectangle gives the centre line for the headline, and the
  // cursor after it gives the headline's left edge.
  const Rect badge = orvex::badge::show(ui, boundary_text(diagnosis.boundary), tone).rect;
  ui.add_space(4);
  const FontId font{14.5f, "orvex-emphasis"};
  const float height = ui.ctx().fonts().row_height(font);
  // Centre the single line on the badge's row.
  Ui line = ui.new_child(UiBuilder{}
                             .with_id_salt("headline")
                             .with_max_rect(Rect{{ui.cursor().x, badge.center().y - height / 2},
                                                 {ui.max_rect().max.x, badge.center().y + height / 2}})
                             .with_direction(Direction::left_to_right));
  // The line ends at the region's right edge, which the caller sets just left of the buttons, so a
  // long headline is cut short there.
  orvex::label::truncated(line, diagnosis.headline, font, theme.text);
  ui.advance_cursor_after_rect(line.min_rect());
}

void show_root_cause(Ui& ui, const orvex::i18n::Catalog& catalog, const OverviewView& view, OverviewDraft& draft,
                     ActionList& actions, const std::optional<LiveSource>& live, Tone tone) {
  const orvex::Theme theme = orvex::theme::for_ui(ui);
  ui.set_item_spacing({ui.item_spacing().x, 4});
  // Claims the full width up front, so the card does not shrink to its texts.
  ui.set_min_width(ui.available_size().x);

  // Header row: the buttons from the right edge, then badge and headline in what is left.
  const Rect row_max = ui.available_rect();
  Ui bar = ui.new_child(UiBuilder{}.with_id_salt("rtsp-overview-action-bar").with_max_rect(row_max).with_direction(Direction::right_to_left));
  bar.set_item_spacing({6, bar.item_spacing().y});
  // The buttons are drawn before the verdict because their width, which varies with the labels and
  // the number of buttons, decides how much room the headline gets.
  show_action_bar(bar, catalog, view.baseline_set, live, draft, actions);
  const Rect bar_used = bar.min_rect();
  // The row is never lower than the badge, so the offset below cannot turn negative.
  const float row_height = std::max(bar_used.height(), 19.0f);
  // The badge (one 11-pt line with 3 px padding) centred on the buttons' row.
  const float badge_height = 19;
  // With buttons 24 high, the badge starts 2.5 below the top of the row.
  const float top = row_max.min.y + (row_height - badge_height) / 2;
  // Ends 8 short of the leftmost button to keep the headline clear of the bar.
  Ui centred = ui.new_child(UiBuilder{}
                                .with_id_salt("verdict")
                                .with_max_rect(Rect{{row_max.min.x, top}, {bar_used.min.x - 8, row_max.min.y + row_height}})
                                .with_direction(Direction::left_to_right));
  show_verdict_headline(centred, view.diagnosis, tone);
  // Both header regions were placed by hand, so the cursor is moved past the row here; otherwise
  // the cause text would start at the header's own position.
  ui.advance_cursor_after_rect(Rect{row_max.min, {row_max.max.x, row_max.min.y + row_height}});

  const std::string cause = std::string(catalog.lookup("ov.root_cause")) + ": " + view.diagnosis.root_cause;
  orvex::label::show(ui, cause, FontId::proportional(12), theme.text_muted);
  const std::string fix = std::string(catalog.lookup("ov.next_action")) + ": " + view.diagnosis.next_action;
  orvex::label::show(ui, fix, FontId{12, "orvex-emphasis"}, theme.text);
}

void show_root_cause_card(Ui& ui, const orvex::i18n::Catalog& catalog, const OverviewView& view, OverviewDraft& draft,
                          ActionList& actions) {
  const orvex::Theme theme = orvex::theme::for_ui(ui);
  const PagePalette palette = page_palette(theme.dark);
  const std::optional<LiveSource> live = live_source(view.session.source);
  const Tone tone = verdict_tone(view.diagnosis.severity);
  const FrameBox box{.fill = theme.surface_raised, .border = theme.border, .corner_radius = 10, .left = 18, .right = 16, .top = 10,
                     .bottom = 10};
  const Rect frame = frame_box(ui, box, [&](Ui& inner) { show_root_cause(inner, catalog, view, draft, actions, live, tone); });
  // The stripe needs the frame's final height, known only after the content is laid out, and
  // painting it last puts it on top of the card's fill.
  ui.painter().rect_filled(stripe_rect(frame), CornerRadius::same(2), stripe_color(view.diagnosis.severity, theme, palette));
}

// Working UDP gives the muted colour whatever TCP did. Green therefore means that TCP alone
// worked, and red that neither did.
Color recommendation_color(const domain::DualTransportSummary& dual, const orvex::Theme& theme, const PagePalette& palette) {
  if (dual.udp_ok) return theme.text_muted;
  return dual.tcp_ok ? palette.green : palette.red;
}

void show_dual_transport(Ui& ui, const orvex::i18n::Catalog& catalog, const domain::DualTransportSummary& dual) {
  const orvex::Theme theme = orvex::theme::for_ui(ui);
  const PagePalette palette = page_palette(theme.dark);
  ui.set_item_spacing({ui.item_spacing().x, 5});
  {
    // The block ends the row's lifetime before the recommendation is placed under it.
    WrappingRow row(ui, "dual-transport-proof", {8, 4});
    row.item([&](Ui& item) { orvex::label::show(item, catalog.lookup("ov.dual_title"), FontId{12.5f, "orvex-emphasis"}, theme.text); });
    row.item([&](Ui& item) { orvex::badge::show(item, "TCP: " + dual.tcp_status, dual.tcp_ok ? Tone::success : Tone::danger); });
    row.item([&](Ui& item) { orvex::badge::show(item, "UDP: " + dual.udp_status, dual.udp_ok ? Tone::success : Tone::danger); });
    // The STUN text is an optional extra; without it the row holds just the title and the two
    // badges.
    if (dual.stun_detail) {
      row.item([&](Ui& item) { orvex::label::show(item, "STUN: " + *dual.stun_detail, FontId::monospace(11), theme.text_muted); });
    }
  }
  orvex::label::show(ui, dual.recommendation, FontId::proportional(12), recommendation_color(dual, theme, palette));
}

}  // namespace korvane::ui::overview
