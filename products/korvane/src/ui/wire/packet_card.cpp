// The packet card: a header row (title, RTP/RTCP switch, filter chips and search), then the
// RTP table beside the packet inspector, or the RTCP table across the card.
#include "components/button/button.hpp"
#include "components/card/widget.hpp"
#include "components/label/label.hpp"
#include "components/search_field/widget.hpp"
#include "theme/theme.hpp"
#include "ui/kit/card_heading.hpp"
#include "ui/kit/wrapping_row.hpp"
#include "ui/kit/split_pane.hpp"
#include "ui/wire/packet_columns.hpp"
#include "ui/wire/packet_figures.hpp"
#include "ui/wire/wire_layout.hpp"
#include "ui/wire/wire_page.hpp"

namespace korvane::ui::wire {


using orvex::Direction;
using orvex::FontId;
using orvex::Rect;
using orvex::Ui;
using orvex::UiBuilder;

namespace {

// Between the lines of the header when it wraps.
constexpr float kHeaderLineGap = 4;

// The selected flag only affects how the button is shown. The button keeps no state of its own, so
// the caller must act on the returned click.
bool ghost_button(Ui& ui, std::string_view label, bool selected) {
  orvex::Button button;
  button.label = label;
  button.tone = orvex::ButtonVariant::Ghost;
  button.size = orvex::SizeVariant::Default;
  button.selected = selected;
  return orvex::button::ui(ui, button).clicked();
}

}  // namespace

void show_packet_filters(Ui& ui, domain::packets::PacketTableQuery& query, const orvex::i18n::Catalog& catalog) {
  // Placed from the right edge: the search field first, then the chips to its left.
  kit::WrappingRow row(ui, "rtsp-rtp-filter-row", {5, kHeaderLineGap}, true, kit::WrapFrom::right);
  row.item([&](Ui& item) {
    orvex::search_field::show(item, orvex::SearchField{.text = query.query,
                                                       .width = 190.0f,
                                                       .id = ui.make_id("rtsp-rtp-search"),
                                                       .hint = catalog.lookup("wire.search_hint"),
                                                       .clear_label = "Clear search"});
  });
  // The array is ordered from right to left to suit the row's placement, so its first chip ends up
  // next to the search field.
  for (const FilterChip& chip : kFilterChipsFromRight) {
    row.item([&](Ui& item) {
      // The chips act as one choice: each compares itself with the single current filter, and a
      // click replaces that filter. Clicking the chosen chip again changes nothing.
      if (ghost_button(item, catalog.lookup(chip.key), query.filter == chip.filter)) query.filter = chip.filter;
    });
  }
}

// Both the table switch and the query are edited in place, so the caller must read them after this
// returns to draw the table that was just chosen.
void show_rtp_section(Ui& ui, const orvex::i18n::Catalog& catalog, const domain::StreamSession& session, bool& show_rtcp,
                      domain::packets::PacketTableQuery& query) {
  const orvex::Theme theme = orvex::theme::for_ui(ui);
  kit::WrappingRow row(ui, "rtsp-rtp-header-row", {6, kHeaderLineGap}, true);
  row.item([&](Ui& item) {
    orvex::label::show(item, catalog.lookup("wire.rtp_title"), FontId{13.5f, "orvex-emphasis"}, theme.text);
  });
  row.item([&](Ui& item) {
    // The two switches share one flag in opposite senses, so choosing one table gives up the
    // other.
    if (ghost_button(item, rtp_switch_label(session.rtp_packets.size()), !show_rtcp)) show_rtcp = false;
  });
  row.item([&](Ui& item) {
    if (ghost_button(item, rtcp_switch_label(session.rtcp_packets.size()), show_rtcp)) show_rtcp = true;
  });
  // The query applies to the RTP table alone. The RTCP table lists every packet, so its header
  // needs no search or chips.
  if (show_rtcp) return;
  row.trailing_item([&](Ui& filters) { show_packet_filters(filters, query, catalog); });
}

// The row list holds positions into the packet list, in the order shown. With rows 4 and 1, the
// table's first line shows packets[4], and a click on it stores that packet's id. Every position
// must be valid for the packet list, because the lookups here do not check it.
void show_rtp_table(Ui& ui, const WireView& view, WireDraft& draft, float height, const kit::PagePalette& palette) {
  const std::vector<domain::RtpPacketRecord>& packets = view.session.rtp_packets;
  const RowPositions& rows = view.packet_rows;
  orvex::DataTable table;
  table.id = ui.make_id("rtsp-rtp-datatable");
  table.columns = rtp_columns(view.catalog);
  // The selection is kept as a packet id and turned into a row on each pass, so it stays with its
  // packet when sorting or filtering moves the rows.
  table.selected_row = selected_row(packets, rows, draft.selected_packet_id);
  table.row_height = kPacketRowHeight;
  table.sort = table_sort(draft.packet_query);
  table.height = rtp_table_height(height);
  table.auto_follow = view.probe_running;
  table.solid_scroll_bar = true;
  table.empty_title = view.catalog.lookup("wire.rtp_empty_title");
  table.empty_description = view.catalog.lookup("wire.rtp_empty_desc");
  // Held in a local so that the text lives until the table has been shown.
  const std::string label = packet_table_label(view.catalog, "RTP");
  table.label = label;
  const auto response = orvex::data_table::show(ui, table, rows.size(), [&](orvex::TableRow& row, std::size_t index) {
    show_rtp_cells(row, packets[rows[index]], palette);
  });
  // The request changes only the draft. The rows of this pass were worked out beforehand, so the
  // new order appears once the view's rows are built again.
  apply_sort_request(draft.packet_query, response.sort_request);
  // The clicked row is checked against the list before it is used as an index, which also covers
  // an empty table.
  if (response.clicked_row && *response.clicked_row < rows.size()) {
    draft.selected_packet_id = packets[rows[*response.clicked_row]].id;
  }
}

// Table rows match packet positions directly here, with no row list between them. No sort or
// selection is set, and the table's response is not used.
void show_rtcp_table(Ui& ui, const WireView& view, float height, const kit::PagePalette& palette) {
  const std::vector<domain::RtcpPacketRecord>& packets = view.session.rtcp_packets;
  orvex::DataTable table;
  table.id = ui.make_id("rtsp-rtcp-datatable");
  table.columns = rtcp_columns(view.catalog);
  table.row_height = kPacketRowHeight;
  table.height = rtcp_table_height(height);
  table.auto_follow = view.probe_running;
  table.solid_scroll_bar = true;
  table.empty_title = view.catalog.lookup("wire.rtcp_empty_title");
  table.empty_description = view.catalog.lookup("wire.rtcp_empty_desc");
  const std::string label = packet_table_label(view.catalog, "RTCP");
  table.label = label;
  orvex::data_table::show(ui, table, packets.size(), [&](orvex::TableRow& row, std::size_t index) {
    show_rtcp_cells(row, packets[index], palette);
  });
}

namespace {

// The header must come first: it may flip the flag that picks the table below, and it takes up
// height. The height left is therefore measured only after the header and its spacing.
void show_packet_card_body(Ui& ui, const WireView& view, WireDraft& draft, const SplitPane& split) {
  const kit::PagePalette palette = kit::page_palette(orvex::theme::for_ui(ui).dark);
  show_rtp_section(ui, view.catalog, view.session, draft.show_rtcp, draft.packet_query);
  ui.add_space(6);
  const float height = packet_table_height(ui.available_size().y);
  if (draft.show_rtcp) {
    show_rtcp_table(ui, view, height, palette);
    // The RTCP table takes the card's full width, so it returns before the split is set up.
    return;
  }
  const RtpSplit sizes = rtp_split(ui.available_size().x);
  // The region takes its width from rtp_split, not straight from the room available, and both
  // panes get the same height as the table.
  const Rect region = Rect::from_min_size(ui.cursor(), {sizes.width, height});
  Ui area = ui.new_child(UiBuilder{}.with_id_salt("rtsp-rtp-area").with_max_rect(region).with_direction(Direction::top_down));
  const Split options{"rtsp-rtp-split", kit::split_pane::preferred_default(sizes.table_width), kRtpTableMin, kInspectorMin};
  split(
      area, options, [&](Ui& pane) { show_rtp_table(pane, view, draft, height, palette); },
      [&](Ui& pane) {
        // Looked up inside the pane instead of before the split, so it sees the selection left by
        // any click the table pane has already handled.
        const domain::RtpPacketRecord* packet =
            inspected_packet(view.session.rtp_packets, view.packet_rows, draft.selected_packet_id);
        show_packet_inspector(pane, packet, height, view.catalog);
      });
  // The panes were laid out in a child over the region, so the card's own cursor has to be moved
  // past it here.
  ui.advance_cursor_after_rect(region);
}

}  // namespace

// The card is given no heading, because the body draws its own header row with the title in it.
// The split is passed in as a callable, so this code sets only its options and the two panes'
// content.
void show_packet_card(Ui& ui, const WireView& view, WireDraft& draft, const SplitPane& split) {
  orvex::card::show(kit::outlined_card(std::nullopt), ui, nullptr,
                    [&](Ui& body) { show_packet_card_body(body, view, draft, split); });
}

}  // namespace korvane::ui::wire
