// The pane beside the RTP table: the header fields of the selected packet, read-only.
#include "components/badge/badge.hpp"
#include "components/key_value_row/widget.hpp"
#include "components/label/label.hpp"
#include "components/section_heading/widget.hpp"
#include "theme/theme.hpp"
#include "toolkit/layers.hpp"
#include "ui/kit/card_heading.hpp"
#include "ui/kit/frame_box.hpp"
#include "ui/kit/wrapping_row.hpp"
#include "ui/wire/packet_figures.hpp"
#include "ui/wire/wire_layout.hpp"
#include "ui/wire/wire_page.hpp"

namespace korvane::ui::wire {

using orvex::FontId;
using orvex::Rect;
using orvex::Ui;
using orvex::UiBuilder;

namespace {

// Badges come first, outside the scroll area, so they stay in place while the field rows and the
// warning scroll.
void show_packet_fields(Ui& ui, const domain::RtpPacketRecord& packet, const orvex::i18n::Catalog& catalog) {
  const orvex::Theme theme = orvex::theme::for_ui(ui);
  {
    // The enclosing block ends the wrapping row's lifetime before the scroll area is laid out on
    // the same ui.
    kit::WrappingRow row(ui, "rtsp-pkt-badges", {5, 4});
    for (const BadgeText& badge : inspector_badges(packet, catalog)) {
      row.item([&](Ui& item) { orvex::badge::show(item, badge.text, badge.tone); });
    }
  }
  kit::use_solid_scroll_bars(ui);
  orvex::ScrollAreaOptions options;
  options.id_salt = "rtsp-pkt-inspector-scroll";
  options.auto_shrink = false;
  orvex::vertical_scroll_area(ui, options, [&](Ui& inner) {
    // Only the vertical gap is set to zero, so the field rows touch each other; the horizontal
    // spacing is carried over.
    inner.set_item_spacing({inner.item_spacing().x, 0});
    const auto rows = inspector_rows(packet, catalog);
    for (std::size_t i = 0; i < rows.size(); ++i) {
      // Found by position, so it depends on the order in inspector_rows. With eight rows it is
      // true at i = 7. The last argument below is then false only for that row, and only when no
      // warning text follows it.
      const bool marker_row = i + 1 == rows.size();
      orvex::key_value_row::show(inner, rows[i].label, rows[i].value, true, !marker_row || packet.warning.has_value());
    }
    if (packet.warning) {
      inner.add_space(6);
      orvex::label::show(inner, inspector_warning(*packet.warning), FontId::proportional(11), theme.danger);
    }
  });
}

}  // namespace

// Accepts a null packet, as inspected_packet returns when there is nothing to show: the heading
// stays and a hint replaces the fields. The packet is only read during the call.
void show_packet_inspector(Ui& ui, const domain::RtpPacketRecord* packet, float pane_height,
                           const orvex::i18n::Catalog& catalog) {
  const orvex::Theme theme = orvex::theme::for_ui(ui);
  const kit::FrameBox box{.fill = theme.surface, .border = theme.border, .corner_radius = 10,
                                  .left = 10, .right = 10, .top = 6, .bottom = 6, .senses_hover = false};
  kit::frame_box(ui, box, [&](Ui& frame) {
    // The content size is worked out before anything is drawn, from the frame's free width and the
    // pane height, so it does not depend on whether a packet is shown.
    const Rect content = Rect::from_min_size(
        frame.cursor(), {inspector_content_width(frame.available_size().x), inspector_content_height(pane_height)});
    Ui inner = frame.new_child(UiBuilder{}.with_id_salt("rtsp-pkt-inspector").with_max_rect(content).with_direction(
        orvex::Direction::top_down));
    inner.set_item_spacing({inner.item_spacing().x, 2});
    orvex::SectionHeading heading;
    heading.title = catalog.lookup("wire.pkt_inspector");
    heading.icon = 170;
    orvex::section_heading::show(inner, heading);
    if (packet == nullptr) {
      inner.add_space(4);
      orvex::label::show(inner, catalog.lookup("wire.pkt_empty"), FontId::proportional(11.5f), theme.text_muted);
    } else {
      show_packet_fields(inner, *packet, catalog);
    }
    // Drawing went into a child with its own rect, so the frame's cursor is moved past it
    // explicitly. The full content rect is used, which keeps the occupied space the same for the
    // short hint and the full field list.
    frame.advance_cursor_after_rect(content);
  });
}

}  // namespace korvane::ui::wire
