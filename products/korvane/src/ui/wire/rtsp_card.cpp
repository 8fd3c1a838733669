// The RTSP card: the transcript's rows beside the redacted text of one message, under a heading
// with the re-probe button and a row of client User-Agent presets.
#include "components/button/button.hpp"
#include "components/card/widget.hpp"
#include "components/label/label.hpp"
#include "components/section_heading/widget.hpp"
#include "theme/theme.hpp"
#include "toolkit/layers.hpp"
#include "ui/kit/card_heading.hpp"
#include "ui/kit/split_pane.hpp"
#include "ui/kit/frame_box.hpp"
#include "ui/kit/wrapping_row.hpp"
#include "ui/wire/message_figures.hpp"
#include "ui/wire/wire_layout.hpp"
#include "ui/wire/wire_page.hpp"

namespace korvane::ui::wire {


using orvex::Direction;
using orvex::FontId;
using orvex::Rect;
using orvex::Ui;
using orvex::UiBuilder;

// The click only appends an action to the caller's list; no probe is started here. The action is
// built from the user agent preset in the draft at that moment.
void show_reprobe_button(Ui& ui, const WireView& view, const WireDraft& draft, ActionList& actions) {
  orvex::Button button;
  button.label = view.catalog.lookup("wire.reprobe_ua");
  button.leading_icon = 93;
  button.tone = orvex::ButtonVariant::Secondary;
  button.size = orvex::SizeVariant::Small;
  const bool enabled = reprobe_enabled(view.probe_running, draft.url);
  // The button is drawn in a child so that the disabled state covers it alone and not the rest of
  // the heading. The child takes over the parent's direction, so it lays out the same way as its
  // surroundings.
  Ui region = ui.new_child(UiBuilder{}.with_id_salt("rtsp-reprobe").with_direction(ui.direction()).with_disabled(!enabled));
  if (orvex::button::ui(region, button).clicked() && enabled) actions.push_back(action::StartProbe{draft.user_agent});
  // Moves the parent past the space the button really took; otherwise the next item could be
  // placed over it.
  ui.advance_cursor_after_rect(region.min_rect());
}

// Writes the chosen preset straight into the caller's variable. Nothing is probed by this; the new
// value is used at the next re-probe click.
void show_user_agent_picker(Ui& ui, const orvex::i18n::Catalog& catalog, UserAgentPreset& user_agent) {
  const orvex::Theme theme = orvex::theme::for_ui(ui);
  kit::WrappingRow row(ui, "rtsp-ua-presets", {5, 3}, true);
  row.item([&](Ui& item) {
    orvex::label::show(item, std::string(catalog.lookup("wire.ua_label")) + ":", FontId::proportional(11), theme.text_muted);
  });
  for (const UserAgentChoice& choice : kUserAgentChoices) {
    row.item([&](Ui& item) {
      orvex::Button button;
      button.label = choice.label;
      button.tone = orvex::ButtonVariant::Ghost;
      button.size = orvex::SizeVariant::Small;
      // Compared while the buttons are being drawn. After a click, earlier buttons have already
      // been drawn with the old preset, so the highlight is fully consistent from the next frame
      // on.
      button.selected = user_agent == choice.preset;
      if (orvex::button::ui(item, button).clicked()) user_agent = choice.preset;
    });
  }
}

namespace {

// Draws one transcript row in a fixed order: reserve the space, handle the click, describe the row
// for accessibility, then paint if visible. A click stores the message id and not its index, so
// the selection does not depend on the row's place in the list.
void paint_message_row(Ui& ui, const domain::RtspExchangeRecord& message, bool selected,
                       const kit::PagePalette& palette, std::optional<std::string>& selected_message_id) {
  const orvex::Theme theme = orvex::theme::for_ui(ui);
  // In a pane narrower than the minimum the row keeps the minimum width and extends past the pane,
  // instead of squeezing its text.
  const float width = std::max(ui.available_size().x, kMessageRowMinWidth);
  const orvex::Response row = ui.allocate_exact_size({width, kMessageRowHeight}, orvex::Sense::click_sense());
  if (row.clicked()) selected_message_id = message.id;
  const bool request = is_request(message.direction);
  // The spoken label joins the same offset, arrow and message label that are painted below, so a
  // change to one should be made to the other.
  row.widget_info([&] {
    orvex::WidgetAccessInfo info;
    info.kind = orvex::WidgetKind::selectable_item;
    info.enabled = ui.is_enabled();
    info.label = message_offset_text(message.offset_ms) + " " + std::string(message_arrow(request)) + " " +
                 message_label(message);
    info.selected = selected;
    return info;
  });
  // This exit has to stay after the allocation and the widget info. Hidden rows still take up
  // their height, which the scroll area needs for its full length, and still report their
  // accessibility data; only the painting is skipped.
  if (!ui.is_visible()) return;
  const auto radius = orvex::CornerRadius::same(5);
  // Selection takes precedence over hover, so a selected row looks the same under the pointer. The
  // focus ring is tested separately and can appear on top of either state.
  if (selected) {
    ui.painter().rect(row.rect, radius, theme.accent_subtle, orvex::Stroke{1, theme.accent}, orvex::StrokeKind::inside);
  } else if (row.hovered) {
    ui.painter().rect_filled(row.rect, radius, theme.surface_hover);
  }
  if (row.focus_ring) {
    ui.painter().rect_stroke(row.rect.shrink(0.75f), radius, orvex::Stroke{1.5f, theme.accent}, orvex::StrokeKind::inside);
  }
  // The texts go in a child inset by 8 on both sides: a row from 0 to 300 leaves 8 to 292. No
  // cursor advance follows, because the row's space was already reserved above.
  Ui content = ui.new_child(UiBuilder{}
                                .with_max_rect(Rect{{row.rect.min.x + 8, row.rect.min.y}, {row.rect.max.x - 8, row.rect.max.y}})
                                .with_direction(Direction::left_to_right)
                                .with_placement(orvex::ItemPlacement::cross_centered));
  content.set_item_spacing({6, 0});
  orvex::label::show(content, message_offset_text(message.offset_ms), FontId::monospace(10), theme.text_muted);
  orvex::label::show(content, message_arrow(request), bold_monospace(11),
                     message_color(message_kind(message), theme, palette));
  // The label comes last and is the one text that is truncated, so the offset and the arrow are
  // drawn before it and keep their full text.
  orvex::label::truncated(content, message_label(message), FontId::monospace(11), theme.text);
}

}  // namespace

void show_message_list(Ui& ui, const WireView& view, std::optional<std::string>& selected_message_id,
                       const kit::PagePalette& palette, float height) {
  kit::use_solid_scroll_bars(ui);
  orvex::ScrollAreaOptions options;
  options.id_salt = "rtsp-msg-list";
  options.max_height = height;
  options.auto_shrink = false;
  orvex::vertical_scroll_area(ui, options, [&](Ui& inner) {
    inner.set_item_spacing({inner.item_spacing().x, 2});
    for (const auto& message : view.session.messages) {
      // Evaluated just before each row is drawn, while a click inside that row changes the id. The
      // clicked row is thus still painted as unselected in that frame, and rows after it already
      // compare with the new id.
      const bool selected = selected_message_id && *selected_message_id == message.id;
      paint_message_row(inner, message, selected, palette, selected_message_id);
    }
  });
}

// Takes the draft as const: the list sets the selected id and this pane only looks it up. When
// shown_message yields null, the empty-transcript text from the catalog is displayed in the same
// box.
void show_message_raw(Ui& ui, const WireView& view, const WireDraft& draft, const kit::PagePalette& palette,
                      float height) {
  const orvex::Theme theme = orvex::theme::for_ui(ui);
  const domain::RtspExchangeRecord* shown = shown_message(view.session.messages, draft.selected_message_id);
  const kit::FrameBox box{.fill = palette.chart_background, .border = theme.border, .corner_radius = 7,
                                  .left = 8, .right = 8, .top = 8, .bottom = 8, .senses_hover = false};
  kit::frame_box(ui, box, [&](Ui& inner) {
    kit::use_solid_scroll_bars(inner);
    orvex::ScrollAreaOptions options;
    options.id_salt = "rtsp-msg-raw";
    // Measured inside the frame box, after its padding of 8 on each side, so the limit is based on
    // the space really left as well as on the pane height.
    options.max_height = raw_view_height(inner.available_size().y, height);
    options.auto_shrink = false;
    options.always_show_bar = true;
    orvex::vertical_scroll_area(inner, options, [&](Ui& text) {
      // Only the redacted transcript text is ever shown here.
      const std::string_view raw = shown ? std::string_view(shown->raw_redacted) : view.catalog.lookup("wire.rtsp_empty");
      orvex::label::show(text, raw, FontId::monospace(11), theme.text);
    });
  });
}

namespace {

// Stacks the heading, the presets and the split area, top to bottom. The two panes share
// draft.selected_message_id: the list may write it and the raw view reads it to pick its message.
void show_rtsp_messages(Ui& ui, const WireView& view, WireDraft& draft, ActionList& actions,
                        const kit::PagePalette& palette, const SplitPane& split) {
  ui.set_item_spacing({ui.item_spacing().x, 4});
  orvex::SectionHeading heading;
  heading.title = view.catalog.lookup("wire.rtsp_title");
  heading.icon = 154;
  kit::heading_with_trailing(ui, heading, [&](Ui& trailing) { show_reprobe_button(trailing, view, draft, actions); });
  show_user_agent_picker(ui, view.catalog, draft.user_agent);

  // Must come after the heading and the presets, as it divides what they leave free. A preset row
  // that wraps onto another line leaves less height for the panes.
  const MessageSplit sizes = message_split(ui.available_size());
  const Rect region = Rect::from_min_size(ui.cursor(), {sizes.width, sizes.height});
  Ui area = ui.new_child(UiBuilder{}.with_id_salt("rtsp-wire-msg-area").with_max_rect(region).with_direction(Direction::top_down));
  // The computed list width serves only as the preferred default, next to the minimum sizes for
  // the list and the raw text. The actual division is left to the split callable passed in by the
  // caller.
  const Split options{"rtsp-wire-msg-split", kit::split_pane::preferred_default(sizes.list_width), kMessageListMin, kMessageRawMin};
  split(
      area, options,
      [&](Ui& pane) { show_message_list(pane, view, draft.selected_message_id, palette, sizes.height); },
      [&](Ui& pane) { show_message_raw(pane, view, draft, palette, sizes.height); });
  // Advances by the whole reserved region and not by what the panes drew, so a short transcript
  // takes as much room as a long one.
  ui.advance_cursor_after_rect(region);
}

}  // namespace

// The row height goes to the card alone; the content inside sizes itself from the space that the
// card's body reports as available.
void show_rtsp_card(Ui& ui, const WireView& view, WireDraft& draft, ActionList& actions,
                    const kit::PagePalette& palette, const SplitPane& split, float row_height) {
  orvex::card::show(kit::outlined_card(row_height), ui, nullptr,
                    [&](Ui& body) { show_rtsp_messages(body, view, draft, actions, palette, split); });
}

}  // namespace korvane::ui::wire
