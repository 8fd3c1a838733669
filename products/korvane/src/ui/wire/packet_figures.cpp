/*
 * Turns packet records into the texts shown in the table cells, switch labels and inspector, and
 * decides which row is highlighted and which packet is inspected. The functions keep no state and
 * work only from their arguments. Row positions are indices into the packet span, so a lookup goes
 * from visible row to position to record. Some results are views or pointers into the arguments,
 * so the records and the catalog must outlive them.
 */
#include "ui/wire/packet_figures.hpp"

#include <cstdio>

#include "common/decimal.hpp"
#include "ui/wire/message_figures.hpp"

namespace korvane::ui::wire {
std::string ssrc_text(std::uint32_t ssrc) {
  // Two characters for "0x", eight hex digits and the terminating null make exactly 11. The zero
  // padding keeps the length constant: 4660 gives "0x00001234".
  char text[11];
  std::snprintf(text, sizeof text, "0x%08x", unsigned(ssrc));
  return text;
}

std::string rtp_index_cell(const domain::RtpPacketRecord& packet) { return "#" + std::to_string(packet.seq_index); }

std::string offset_cell(double offset_ms) { return "+" + common::fixed(offset_ms, 1) + "ms"; }

std::string rtp_payload_type_cell(const domain::RtpPacketRecord& packet) {
  return "PT" + std::to_string(unsigned(packet.payload_type));
}

std::string size_cell(const domain::RtpPacketRecord& packet) { return std::to_string(packet.payload_size) + " B"; }

std::string_view marker_cell(bool marker) { return marker ? "M" : "\u00b7"; }

// The view points into the packet's own warning string, so it must not be kept after the record
// changes or goes away. Without a warning it views a literal.
std::string_view continuity_cell(const domain::RtpPacketRecord& packet) {
  return packet.warning ? std::string_view(*packet.warning) : std::string_view("OK");
}

std::string rtcp_payload_type_cell(const domain::RtcpPacketRecord& packet) {
  return "PT" + std::to_string(unsigned(packet.packet_type));
}

std::string rtcp_ssrc_cell(const domain::RtcpPacketRecord& packet) {
  return packet.ssrc ? ssrc_text(*packet.ssrc) : std::string(kMissing);
}

std::string rtcp_summary_cell(const domain::RtcpPacketRecord& packet) {
  // With a warning the unit shrinks to "w" and the warning replaces "OK". Channel 1 with 6 words
  // reads "ch 1 · 6 words · OK", or "ch 1 · 6w · " followed by the warning.
  if (packet.warning) {
    return "ch " + std::to_string(unsigned(packet.channel)) + " \u00b7 " + std::to_string(packet.length_words) + "w \u00b7 " +
           *packet.warning;
  }
  return "ch " + std::to_string(unsigned(packet.channel)) + " \u00b7 " + std::to_string(packet.length_words) + " words \u00b7 OK";
}

std::string rtp_switch_label(std::size_t packets) { return "RTP (" + std::to_string(packets) + ")"; }
std::string rtcp_switch_label(std::size_t packets) { return "RTCP (" + std::to_string(packets) + ")"; }

std::string packet_table_label(const orvex::i18n::Catalog& catalog, std::string_view protocol) {
  return std::string(catalog.lookup("wire.rtp_title")) + " · " + std::string(protocol);
}

// Returns an index into rows, not into packets. With rows {4, 7, 9} and the selected id at packet
// 7, the result is 1.
std::optional<std::size_t> selected_row(std::span<const domain::RtpPacketRecord> packets, const RowPositions& rows,
                                        const std::optional<std::string>& selected_id) {
  if (!selected_id) return std::nullopt;
  for (std::size_t row = 0; row < rows.size(); ++row) {
    // The bounds check comes first, so a position beyond the end of the span is skipped instead of
    // read.
    if (rows[row] < packets.size() && packets[rows[row]].id == *selected_id) return row;
  }
  return std::nullopt;
}

// Searches all packets and not just the visible rows, so the inspector can show a packet for which
// selected_row finds no row. The pointer refers into the caller's storage and lasts only as long
// as that does.
const domain::RtpPacketRecord* inspected_packet(std::span<const domain::RtpPacketRecord> packets,
                                                const RowPositions& rows, const std::optional<std::string>& selected_id) {
  if (selected_id) {
    for (const auto& packet : packets) {
      if (packet.id == *selected_id) return &packet;
    }
  }
  // Reached with no selection, or with an id that matches no packet. Only the first row is tried:
  // if its position is out of range, the result is null even when later rows are valid.
  if (!rows.empty() && rows.front() < packets.size()) return &packets[rows.front()];
  return nullptr;
}

// Gives two or three badges in a fixed order: sequence, marker if set, then exactly one of anomaly
// or in-order, chosen by whether a warning is present.
std::vector<BadgeText> inspector_badges(const domain::RtpPacketRecord& packet, const orvex::i18n::Catalog& catalog) {
  std::vector<BadgeText> badges{{"Seq " + std::to_string(packet.sequence), orvex::Tone::accent}};
  if (packet.marker) badges.push_back({std::string(catalog.lookup("wire.badge_marker")), orvex::Tone::warning});
  if (packet.warning) {
    badges.push_back({std::string(catalog.lookup("wire.badge_anomaly")), orvex::Tone::danger});
  } else {
    badges.push_back({std::string(catalog.lookup("wire.badge_inorder")), orvex::Tone::success});
  }
  return badges;
}

// The marker row must stay last, because the inspector pane recognises it by position. Labels are
// views, so the rows depend on the catalog's strings, while the values are owned. Arrival has two
// decimals here against one in the table: 12.34 reads "+12.34 ms" here and "+12.3ms" there.
std::vector<InspectorRow> inspector_rows(const domain::RtpPacketRecord& packet, const orvex::i18n::Catalog& catalog) {
  return {
      {catalog.lookup("wire.kv_pkt_num"), "#" + std::to_string(packet.seq_index)},
      {catalog.lookup("wire.kv_arrival"), "+" + common::fixed(packet.offset_ms, 2) + " ms"},
      {catalog.lookup("wire.kv_sequence"), std::to_string(packet.sequence)},
      {catalog.lookup("wire.kv_rtp_ts"), std::to_string(packet.rtp_timestamp)},
      {catalog.lookup("wire.kv_pt"), "PT " + std::to_string(unsigned(packet.payload_type))},
      {"SSRC", ssrc_text(packet.ssrc)},
      {catalog.lookup("wire.kv_payload"), std::to_string(packet.payload_size) + " B"},
      {catalog.lookup("wire.kv_marker"), packet.marker ? "1 (M)" : "0"},
  };
}

std::string inspector_warning(std::string_view warning) { return "! " + std::string(warning); }

}  // namespace korvane::ui::wire
