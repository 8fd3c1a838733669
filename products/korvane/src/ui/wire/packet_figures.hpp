#pragma once
// What the packet card and the packet inspector show: the RTP and RTCP columns and cells, the
// sort state between the table's columns and the packet query, the highlighted row, and which
// packet the inspector shows with its badges and rows.
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "components/data_table/widget.hpp"
#include "domain/packets/packet_query.hpp"
#include "domain/session_records.hpp"
#include "i18n/catalog.hpp"
#include "theme/tone_colors.hpp"

namespace korvane::ui::wire {

using domain::packets::PacketFilter;
using domain::packets::PacketSortColumn;
using domain::packets::PacketTableQuery;
using domain::packets::RowPositions;

std::string ssrc_text(std::uint32_t ssrc);  // "0x" and 8 lower-case hex digits

// RTP table cells, in column order.
std::string rtp_index_cell(const domain::RtpPacketRecord& packet);
std::string offset_cell(double offset_ms);  // "+{:.1}ms"
std::string rtp_payload_type_cell(const domain::RtpPacketRecord& packet);
std::string size_cell(const domain::RtpPacketRecord& packet);
std::string_view marker_cell(bool marker);
std::string_view continuity_cell(const domain::RtpPacketRecord& packet);

// RTCP table cells.
std::string rtcp_payload_type_cell(const domain::RtcpPacketRecord& packet);
std::string rtcp_ssrc_cell(const domain::RtcpPacketRecord& packet);
std::string rtcp_summary_cell(const domain::RtcpPacketRecord& packet);

std::vector<orvex::DataTableColumn> rtp_columns(const orvex::i18n::Catalog& catalog);
std::vector<orvex::DataTableColumn> rtcp_columns(const orvex::i18n::Catalog& catalog);

// The sortable RTP columns and the packet sort each stands for.
std::optional<std::size_t> table_column(PacketSortColumn column);
std::optional<PacketSortColumn> packet_sort_column(std::size_t table_column);
orvex::ColumnSort table_sort(const PacketTableQuery& query);
// A sort request on a sortable column goes into the query; others change nothing.
void apply_sort_request(PacketTableQuery& query, std::optional<orvex::ColumnSort> request);

// The view switch labels and the filter chips, as the header row places them from the right.
std::string rtp_switch_label(std::size_t packets);
std::string rtcp_switch_label(std::size_t packets);
struct FilterChip {
  std::string_view key;
  PacketFilter filter;
};
inline constexpr FilterChip kFilterChipsFromRight[] = {
    {"wire.filter_large", PacketFilter::Large},
    {"wire.filter_marker", PacketFilter::MarkerOnly},
    {"wire.filter_warn", PacketFilter::Warnings},
    {"wire.filter_all", PacketFilter::All},
};

// The table row that shows the selected packet; none when it is absent or filtered out.
std::optional<std::size_t> selected_row(std::span<const domain::RtpPacketRecord> packets, const RowPositions& rows,
                                        const std::optional<std::string>& selected_id);

// The selected packet (also one the filter hides), else the first visible row, else none.
const domain::RtpPacketRecord* inspected_packet(std::span<const domain::RtpPacketRecord> packets,
                                                const RowPositions& rows, const std::optional<std::string>& selected_id);

struct BadgeText {
  std::string text;
  orvex::Tone tone = orvex::Tone::neutral;
  bool operator==(const BadgeText&) const = default;
};
std::vector<BadgeText> inspector_badges(const domain::RtpPacketRecord& packet, const orvex::i18n::Catalog& catalog);

struct InspectorRow {
  std::string_view label;
  std::string value;
  bool operator==(const InspectorRow&) const = default;
};
// Eight rows; the last is the marker bit row.
std::vector<InspectorRow> inspector_rows(const domain::RtpPacketRecord& packet, const orvex::i18n::Catalog& catalog);
std::string inspector_warning(std::string_view warning);  // "! {}"

}  // namespace korvane::ui::wire
