/*
 * Draws the start dialog and decides which action, if any, leaves it. Controls in the body push
 * their action on the spot and set a flag, while the footer buttons record clicks that
 * footer_action resolves into at most one action after modal::show returns. Acting, dismissing or
 * closing then clears show_startup in one place at the end. Typing an address or switching the
 * transport edits the working state and keeps the dialog open.
 */
#include "ui/shell/startup_dialog.hpp"

#include <algorithm>
#include <cmath>

#include "services/i18n/app_catalog.hpp"
#include "common/unicode_whitespace.hpp"
#include "components/button/button.hpp"
#include "components/label/label.hpp"
#include "components/modal/widget.hpp"
#include "components/text_field/widget.hpp"
#include "fonts/install.hpp"
#include "icons/paint.hpp"
#include "model/sanitized_url.hpp"
#include "theme/theme.hpp"
#include "model/ui_action.hpp"
#include "model/workspace_view.hpp"
#include "ui/shell/logo.hpp"
#include "ui/shell/toolbar.hpp"

namespace korvane::ui::shell {

using model::AddCameraRequest;
using model::UiAction;
using model::WorkspaceState;
using model::WorkspaceView;
namespace action = model::action;

using services::settings::RecentSource;
using services::settings::RecentSourceKind;
using orvex::Rect;

namespace startup {

// Adds padding by density, applies a floor of 116 and rounds up to a whole unit. A label 100 wide
// gives 124 in comfortable density and 118 in compact; one 80 wide gives 116 in compact.
float transport_button_width(float label_width, bool comfortable) {
  return std::ceil(std::max(label_width + (comfortable ? 24.0f : 18.0f), 116.0f));
}

// One width for both main footer buttons, from the wider label. A label 90 wide gives 136 in
// comfortable density and, from 128.5 rounded up, 129 in compact; short labels end at the floor of
// 118.
float footer_button_width(float wider_label_width, bool comfortable) {
  return std::ceil(std::max((comfortable ? 46.0f : 38.5f) + wider_label_width, 118.0f));
}

// Splits the row between two tiles with a gap of 10: 520 gives 255 each. Below 290 the floor of
// 140 applies and the pair is wider than the row.
float tile_width(float available) { return std::max((available - 10.0f) / 2.0f, 140.0f); }

// Views up to the first four entries in their stored order without copying. The span points into
// the caller's vector, so it is valid while that vector lives and is not reallocated.
std::span<const RecentSource> listed_recent(const std::vector<RecentSource>& recent) {
  return std::span<const RecentSource>(recent).first(std::min<std::size_t>(recent.size(), 4));
}

std::uint8_t recent_icon(RecentSourceKind kind) {
  switch (kind) {
    case RecentSourceKind::PcapFile:
      return 170;
    case RecentSourceKind::SessionFile:
      return 59;
    default:
      // Covers LiveUrl and any further kind, with the same icon as the address field.
      return 169;
  }
}

// Shared by Enter in the address field and the footer's watch button, so both send the same
// request. The address is copied as typed, without trimming.
AddCameraRequest watch_request(const WorkspaceState& working) {
  AddCameraRequest request;
  request.url = working.url;
  request.username = working.username;
  request.password = working.password;
  request.watch_now = true;
  request.transport = working.transport;
  return request;
}

// The order of the tests is the priority if several flags are set: example, then watch, then
// probe. The example needs no address. Watch or probe with a blank address gives no action, and
// the dialog then stays open.
std::optional<UiAction> footer_action(const FooterClicks& clicks, const WorkspaceState& working) {
  const bool url_present = !common::trim_unicode_whitespace(working.url).empty();
  if (clicks.example) return action::LoadSample{};
  if (clicks.watch && url_present) return action::AddCamera{watch_request(working)};
  if (clicks.probe && url_present) return action::StartProbe{};
  return std::nullopt;
}

}  // namespace startup

namespace {

// Used to measure labels before their buttons are given a minimum width.
float text_size(const orvex::Theme& theme) { return theme.comfortable_density ? 13.0f : 12.0f; }

orvex::Response start_tile(orvex::Ui& ui, const orvex::Theme& theme, std::uint8_t icon, std::string_view title,
                           std::string_view subtitle, float width) {
  // The space is taken before anything is painted, because the fill and border depend on the hover
  // state in this response.
  const orvex::Response tile = ui.allocate_exact_size({width, 72.0f}, orvex::Sense::click_sense());
  const bool hot = tile.hovered;
  ui.painter().rect(tile.rect, orvex::CornerRadius::same(8), hot ? theme.surface_hover : theme.surface_raised,
                    orvex::Stroke{1.0f, hot ? theme.accent : theme.border}, orvex::StrokeKind::inside);
  if (tile.focus_ring) {
    ui.painter().rect_stroke(tile.rect.shrink(1.5f), orvex::CornerRadius::same(7), orvex::Stroke{1.0f, theme.accent_strong},
                             orvex::StrokeKind::inside);
  }
  const Rect inner{{tile.rect.min.x + 12.0f, tile.rect.min.y + 10.0f}, {tile.rect.max.x - 12.0f, tile.rect.max.y - 10.0f}};
  orvex::icons::paint(icon, ui.painter(), Rect::from_min_size({inner.min.x, inner.center().y - 9.0f}, {18.0f, 18.0f}),
                      theme.accent_strong);
  // Clears the icon, 18 wide, and a gap of 8.
  const float text_left = inner.min.x + 18.0f + 8.0f;
  // The column lies inside space already taken by the tile, so the parent's cursor is not advanced
  // for it.
  orvex::Ui column = ui.new_child(orvex::UiBuilder{}.with_max_rect(Rect{{text_left, inner.min.y}, inner.max}).with_direction(
      orvex::Direction::top_down));
  column.set_item_spacing({column.item_spacing().x, 2.0f});
  orvex::label::truncated(column, title, orvex::fonts::heading_font_id(column, 12.5f), theme.text);
  orvex::label::show(column, subtitle, orvex::FontId::proportional(11.0f), theme.text_muted);
  // The tile is painted by hand, so its role and name have to be given to assistive technology
  // here.
  tile.widget_info([&] {
    orvex::WidgetAccessInfo info;
    info.kind = orvex::WidgetKind::button;
    info.label = std::string(title);
    return info;
  });
  return tile;
}

}  // namespace

void startup_dialog(orvex::Context& ctx, const WorkspaceView& view, WorkspaceState& working,
                    std::vector<UiAction>& actions) {
  const orvex::Theme theme = orvex::theme::for_context(ctx);
  const orvex::i18n::Catalog texts = services::i18n::app_catalog(ctx);
  // Read before the body runs, so it reflects the address at the start of this frame. It sets
  // whether the footer buttons are enabled; the places that act on the address test it again.
  const bool url_present = !common::trim_unicode_whitespace(working.url).empty();
  startup::FooterClicks clicks;
  bool body_acted = false;
  bool dismissed = false;

  orvex::Modal modal;
  modal.id = orvex::Id::from_name("korvane-startup");
  modal.title = "Korvane";
  modal.subtitle = texts.lookup("startup.subtitle");
  modal.close_label = texts.lookup("startup.dismiss");
  modal.width = startup::dialog_width;
  modal.tone = 5;
  modal.show_close = true;
  modal.close_on_scrim_click = true;
  modal.close_on_escape = true;
  modal.measure_first_frame = true;

  const auto body = [&](orvex::Ui& ui) {
    ui.set_item_spacing({ui.item_spacing().x, 11.0f});
    const float full = ui.available_size().x;

    // Hero card.
    const orvex::Color hero_fill = orvex::Color::from_hex(theme.dark ? 0x0F1722 : 0xECF6FE);
    orvex::Ui hero_ui = ui.new_child(orvex::UiBuilder{}.with_id_salt("hero"));
    // The background must lie under the text, but its height is known after the text is laid out.
    // The slot holds its place in the paint order and is filled further down.
    const orvex::PaintSlot slot = hero_ui.painter().reserve_slot();
    orvex::Ui hero_inner = hero_ui.new_child(orvex::UiBuilder{}.with_max_rect(
        Rect{{hero_ui.max_rect().min.x + 14.0f, hero_ui.max_rect().min.y + 12.0f},
             {hero_ui.max_rect().min.x + std::max(full, 200.0f) - 14.0f, hero_ui.max_rect().max.y}}).with_direction(
        orvex::Direction::left_to_right));
    const orvex::Response logo = hero_inner.allocate_exact_size({38.0f, 38.0f}, orvex::Sense::hover());
    paint_logo(hero_inner.painter(), logo.rect, theme.dark);
    hero_inner.add_space(8.0f);
    orvex::Ui hero_text = hero_inner.new_child(orvex::UiBuilder{}.with_direction(orvex::Direction::top_down));
    hero_text.set_item_spacing({hero_text.item_spacing().x, 2.0f});
    orvex::label::show(hero_text, texts.lookup("startup.hero_title"), orvex::fonts::heading_font_id(hero_text, 14.0f),
                       theme.text);
    orvex::label::show(hero_text, texts.lookup("startup.hero_desc"), orvex::FontId::proportional(12.0f), theme.text_muted);
    hero_inner.advance_cursor_after_rect(hero_text.min_rect());
    // The card ends below the taller of text and logo, with the same padding of 12 as at the top.
    const float hero_bottom = std::max(hero_inner.min_rect().max.y, logo.rect.max.y) + 12.0f;
    const Rect hero_rect{hero_ui.max_rect().min, {hero_ui.max_rect().min.x + std::max(full, 200.0f), hero_bottom}};
    const orvex::Color stroke = theme.accent.scaled(0.45f);
    hero_ui.painter().fill_slot(slot, orvex::RectShape{hero_rect, orvex::CornerRadius::same(10), hero_fill,
                                                       orvex::Stroke{1.0f, stroke}, orvex::StrokeKind::inside});
    ui.advance_cursor_after_rect(hero_rect);

    // Quick connect.
    ui.horizontal([&](orvex::Ui& row) {
      row.set_item_spacing({8.0f, row.item_spacing().y});
      const std::string_view transport_label = toolbar::transport_label(working.transport);
      const float label_width = ctx.fonts().text_width(orvex::FontId::proportional(text_size(theme)), transport_label);
      // Measured for the current transport's label, so the button may change width when the
      // transport changes; the address field takes what is left.
      const float button_width = startup::transport_button_width(label_width, theme.comfortable_density);
      orvex::TextField url{working.url};
      url.id = orvex::Id::from_name("rtsp-startup-url");
      url.hint = texts.lookup("bar.url_hint");
      url.icon = 169;
      // With 524 available and a button of 116 the field gets 400 after the gap of 8. It does not
      // shrink below 200.
      url.width = std::max(row.available_size().x - button_width - 8.0f, 200.0f);
      // Assistive technology reads the address without a user name, password or secret parameter.
      const std::string spoken_url = ctx.accessibility_active() ? rtsp::model::sanitize_url(working.url) : std::string();
      url.accessible_value = spoken_url;
      const orvex::Response field = orvex::text_field::show(row, url);
      // Enter counts when the field gives up focus in the same frame; leaving it by Tab or a click
      // elsewhere sends nothing. The address is tested afresh because the field may just have
      // changed it.
      if (field.lost_focus && ctx.input().key_pressed(orvex::Key::Enter, orvex::ModifierRule::no_ctrl_or_command) &&
          !common::trim_unicode_whitespace(working.url).empty()) {
        actions.emplace_back(action::AddCamera{startup::watch_request(working)});
        body_acted = true;
      }
      orvex::Button transport;
      transport.label = transport_label;
      // The label changes as the transport is cycled, so the button gets a fixed identity that
      // does not depend on it.
      transport.identity = "transport";
      transport.tone = orvex::ButtonTone::Secondary;
      transport.min_width = button_width;
      if (orvex::button::show(row, transport).clicked()) working.transport = toolbar::next_transport(working.transport);
    });

    // Start tiles.
    ui.horizontal([&](orvex::Ui& row) {
      row.set_item_spacing({10.0f, row.item_spacing().y});
      // Computed before the first tile is placed. Reading the available width again afterwards
      // would make the second tile smaller.
      const float width = startup::tile_width(row.available_size().x);
      if (start_tile(row, theme, 167, texts.lookup("startup.discover_lan"), texts.lookup("startup.discover_lan_sub"), width)
              .clicked()) {
        actions.emplace_back(action::ScanLan{});
        body_acted = true;
      }
      if (start_tile(row, theme, 51, texts.lookup("startup.open_pcap"), texts.lookup("startup.open_pcap_sub"), width)
              .clicked()) {
        actions.emplace_back(action::OpenCaptureDialog{});
        body_acted = true;
      }
    });

    // Recent sources.
    const auto recent = startup::listed_recent(view.settings.recent_sources);
    if (!recent.empty()) {
      ui.add_space(2.0f);
      orvex::label::show(ui, texts.lookup("startup.recent"), orvex::fonts::heading_font_id(ui, 11.5f), theme.text_muted);
      for (const RecentSource& entry : recent) {
        orvex::Button button;
        button.label = entry.label;
        button.leading_icon = startup::recent_icon(entry.kind);
        button.tone = orvex::ButtonTone::Ghost;
        button.size = orvex::SizeVariant::Small;
        button.fill_width = true;
        if (!orvex::button::show(ui, button).clicked()) continue;
        if (entry.kind == RecentSourceKind::LiveUrl) {
          // StartProbe carries no address, so the entry's address and transport have to be in the
          // working state when the action is handled. Entries of other kinds send their path
          // within the action and leave the address field alone.
          working.url = entry.target;
          working.transport = entry.transport;
          actions.emplace_back(action::StartProbe{});
        } else {
          actions.emplace_back(action::OpenPath{entry.target});
        }
        body_acted = true;
      }
    }
  };

  const auto footer = [&](orvex::Ui& ui) {
    ui.horizontal([&](orvex::Ui& row) {
      row.set_item_spacing({8.0f, row.item_spacing().y});
      const orvex::FontId font = orvex::FontId::proportional(text_size(theme));
      const std::string_view watch_text = texts.lookup("startup.watch_now");
      const std::string_view probe_text = texts.lookup("startup.probe_now");
      // Both buttons get the width needed by the wider label, so they match whatever the language.
      const float shared = startup::footer_button_width(
          std::max(ctx.fonts().text_width(font, watch_text), ctx.fonts().text_width(font, probe_text)),
          theme.comfortable_density);
      orvex::Button enter;
      enter.label = texts.lookup("startup.dismiss");
      enter.tone = orvex::ButtonTone::Ghost;
      if (orvex::button::show(row, enter).clicked()) dismissed = true;
      orvex::Button example;
      example.label = texts.lookup("startup.explore_sample");
      example.tone = orvex::ButtonTone::Ghost;
      if (orvex::button::show(row, example).clicked()) clicks.example = true;

      // Takes the space left of the row after the two ghost buttons and fills it from the right,
      // so the watch button, drawn first, ends up outermost. The whole group is disabled without
      // an address.
      orvex::Ui right = row.new_child(orvex::UiBuilder{}.with_max_rect(
          Rect{{row.cursor().x, row.max_rect().min.y}, row.max_rect().max}).with_direction(
          orvex::Direction::right_to_left).with_disabled(!url_present));
      right.set_item_spacing({8.0f, right.item_spacing().y});
      orvex::Button watch;
      watch.label = watch_text;
      watch.tone = orvex::ButtonTone::Primary;
      watch.leading_icon = 129;
      watch.min_width = shared;
      if (orvex::button::show(right, watch).clicked() && url_present) clicks.watch = true;
      orvex::Button probe;
      probe.label = probe_text;
      probe.tone = orvex::ButtonTone::Secondary;
      probe.leading_icon = 177;
      probe.min_width = shared;
      if (orvex::button::show(right, probe).clicked() && url_present) clicks.probe = true;
      row.advance_cursor_after_rect(right.min_rect());
    });
  };

  const orvex::ModalResponse response = orvex::modal::show(ctx, modal, body, footer);
  // Runs after the body, so the request is built from the address and transport as edited in this
  // frame.
  if (auto pushed = startup::footer_action(clicks, working)) {
    actions.push_back(std::move(*pushed));
    dismissed = true;
  }
  // The single place that hides the dialog. Actions are already queued by now, so hiding it does
  // not drop them.
  if (response.closed || body_acted || dismissed) working.show_startup = false;
}

}  // namespace korvane::ui::shell
