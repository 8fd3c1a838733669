#pragma once
// What the packet card and the packet inspector show: the RTP and RTCP cells' texts, the
// highlighted row, and which packet the inspector shows with its badges and rows.
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "domain/packets/packet_query.hpp"
#include "domain/session_records.hpp"
#include "i18n/catalog.hpp"
#include "theme/tone_colors.hpp"

namespace korvane::ui::wire {

using domain::packets::PacketFilter;
using domain::packets::RowPositions;

std::string ssrc_text(std::uint32_t ssrc);  // "0x" and 8 lower-case hex digits

// RTP table cells.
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

// The view switch labels and the filter chips, as the header row places them from the right.
std::string rtp_switch_label(std::size_t packets);
std::string rtcp_switch_label(std::size_t packets);
// The tables' accessible names: the card's title and the protocol, "Packet Stream · RTP".
std::string packet_table_label(const orvex::i18n::Catalog& catalog, std::string_view protocol);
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
