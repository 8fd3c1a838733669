#include "ui/wire/packet_figures.hpp"

#include <cstdio>

#include "common/decimal.hpp"
#include "ui/wire/message_figures.hpp"

namespace korvane::ui::wire {
namespace {

using orvex::ColumnAlign;
using orvex::ColumnWidth;
using orvex::DataTableColumn;

struct SortableColumn {
  std::size_t table_column;
  PacketSortColumn sort;
};
constexpr SortableColumn kSortable[] = {
    {0, PacketSortColumn::Index},
    {1, PacketSortColumn::Offset},
    {2, PacketSortColumn::Sequence},
    {3, PacketSortColumn::RtpTimestamp},
    {6, PacketSortColumn::Size},
};

}  // namespace

std::string ssrc_text(std::uint32_t ssrc) {
  char text[11];
  std::snprintf(text, sizeof text, "0x%08x", unsigned(ssrc));
  return text;
}

std::string rtp_index_cell(const domain::RtpPacketRecord& packet) { return "#" + std::to_string(packet.seq_index); }

std::string offset_cell(double offset_ms) { return "+" + decimal::fixed(offset_ms, 1) + "ms"; }

std::string rtp_payload_type_cell(const domain::RtpPacketRecord& packet) {
  return "PT" + std::to_string(unsigned(packet.payload_type));
}

std::string size_cell(const domain::RtpPacketRecord& packet) { return std::to_string(packet.payload_size) + " B"; }

std::string_view marker_cell(bool marker) { return marker ? "M" : "\u00b7"; }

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
  if (packet.warning) {
    return "ch " + std::to_string(unsigned(packet.channel)) + " \u00b7 " + std::to_string(packet.length_words) + "w \u00b7 " +
           *packet.warning;
  }
  return "ch " + std::to_string(unsigned(packet.channel)) + " \u00b7 " + std::to_string(packet.length_words) + " words \u00b7 OK";
}

std::vector<DataTableColumn> rtp_columns(const orvex::i18n::Catalog& catalog) {
  return {
      {"#", ColumnWidth::fixed(68), true, ColumnAlign::Right},
      {catalog.lookup("wire.col_offset"), ColumnWidth::fixed(96), true, ColumnAlign::Right},
      {catalog.lookup("wire.col_seq"), ColumnWidth::fixed(74), true, ColumnAlign::Right},
      {catalog.lookup("wire.col_rtp_ts"), ColumnWidth::fixed(102), true, ColumnAlign::Right},
      {"PT", ColumnWidth::fixed(58), false, ColumnAlign::Left},
      {"SSRC", ColumnWidth::fixed(104), false, ColumnAlign::Left},
      {catalog.lookup("wire.col_size"), ColumnWidth::fixed(82), true, ColumnAlign::Right},
      {"M", ColumnWidth::fixed(42), false, ColumnAlign::Center},
      {catalog.lookup("wire.col_continuity"), ColumnWidth::flexible(1, 120), false, ColumnAlign::Left},
  };
}

std::vector<DataTableColumn> rtcp_columns(const orvex::i18n::Catalog& catalog) {
  return {
      {catalog.lookup("wire.col_offset"), ColumnWidth::fixed(100), false, ColumnAlign::Right},
      {"PT", ColumnWidth::fixed(72), false, ColumnAlign::Left},
      {catalog.lookup("wire.col_type"), ColumnWidth::fixed(200), false, ColumnAlign::Left},
      {"SSRC", ColumnWidth::fixed(120), false, ColumnAlign::Left},
      {catalog.lookup("wire.col_summary"), ColumnWidth::flexible(1, 200), false, ColumnAlign::Left},
  };
}

std::optional<std::size_t> table_column(PacketSortColumn column) {
  for (const auto& sortable : kSortable) {
    if (sortable.sort == column) return sortable.table_column;
  }
  return std::nullopt;
}

std::optional<PacketSortColumn> packet_sort_column(std::size_t column) {
  for (const auto& sortable : kSortable) {
    if (sortable.table_column == column) return sortable.sort;
  }
  return std::nullopt;
}

orvex::ColumnSort table_sort(const PacketTableQuery& query) {
  return {table_column(query.sort_column).value_or(0),
          query.descending ? orvex::SortDirection::Descending : orvex::SortDirection::Ascending};
}

void apply_sort_request(PacketTableQuery& query, std::optional<orvex::ColumnSort> request) {
  if (!request) return;
  const auto column = packet_sort_column(request->column);
  if (!column) return;
  query.sort_column = *column;
  query.descending = request->direction == orvex::SortDirection::Descending;
}

std::string rtp_switch_label(std::size_t packets) { return "RTP (" + std::to_string(packets) + ")"; }
std::string rtcp_switch_label(std::size_t packets) { return "RTCP (" + std::to_string(packets) + ")"; }

std::optional<std::size_t> selected_row(std::span<const domain::RtpPacketRecord> packets, const RowPositions& rows,
                                        const std::optional<std::string>& selected_id) {
  if (!selected_id) return std::nullopt;
  for (std::size_t row = 0; row < rows.size(); ++row) {
    if (rows[row] < packets.size() && packets[rows[row]].id == *selected_id) return row;
  }
  return std::nullopt;
}

const domain::RtpPacketRecord* inspected_packet(std::span<const domain::RtpPacketRecord> packets,
                                                const RowPositions& rows, const std::optional<std::string>& selected_id) {
  if (selected_id) {
    for (const auto& packet : packets) {
      if (packet.id == *selected_id) return &packet;
    }
  }
  if (!rows.empty() && rows.front() < packets.size()) return &packets[rows.front()];
  return nullptr;
}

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

std::vector<InspectorRow> inspector_rows(const domain::RtpPacketRecord& packet, const orvex::i18n::Catalog& catalog) {
  return {
      {catalog.lookup("wire.kv_pkt_num"), "#" + std::to_string(packet.seq_index)},
      {catalog.lookup("wire.kv_arrival"), "+" + decimal::fixed(packet.offset_ms, 2) + " ms"},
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
