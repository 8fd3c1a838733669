#pragma once
// The RTP and RTCP tables' columns, each defined once: its header, width, alignment, the packet
// sort it stands for and how it draws its cell. The table's header, its sort clicks and its rows
// all read these lists, so adding a column is adding one entry.
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "components/data_table/widget.hpp"
#include "domain/packets/packet_query.hpp"
#include "domain/session_records.hpp"
#include "i18n/catalog.hpp"
#include "ui/kit/page_palette.hpp"

namespace korvane::ui::wire {

using domain::packets::PacketSortColumn;
using domain::packets::PacketTableQuery;

// A header is a catalog key, or a text that reads the same in every language.
struct ColumnTitle {
  std::string_view text;
  bool is_key = false;

  std::string_view in(const orvex::i18n::Catalog& catalog) const { return is_key ? catalog.lookup(text) : text; }
};
constexpr ColumnTitle title_key(std::string_view key) { return {key, true}; }
constexpr ColumnTitle title_text(std::string_view text) { return {text, false}; }

template <typename Record>
struct PacketColumn {
  using Cell = void (*)(orvex::TableRow& row, const Record& packet, const kit::PagePalette& palette);

  ColumnTitle title;
  orvex::ColumnWidth width;
  orvex::ColumnAlign align = orvex::ColumnAlign::Left;
  std::optional<PacketSortColumn> sort;  // the column is sortable when set
  Cell cell = nullptr;
};

using RtpColumn = PacketColumn<domain::RtpPacketRecord>;
using RtcpColumn = PacketColumn<domain::RtcpPacketRecord>;

// Left to right.
std::span<const RtpColumn> rtp_column_table();
std::span<const RtcpColumn> rtcp_column_table();

// The data table's headers.
std::vector<orvex::DataTableColumn> rtp_columns(const orvex::i18n::Catalog& catalog);
std::vector<orvex::DataTableColumn> rtcp_columns(const orvex::i18n::Catalog& catalog);

// One row's cells, left to right.
void show_rtp_cells(orvex::TableRow& row, const domain::RtpPacketRecord& packet, const kit::PagePalette& palette);
void show_rtcp_cells(orvex::TableRow& row, const domain::RtcpPacketRecord& packet, const kit::PagePalette& palette);

// The RTP header's sort arrow for the query; on the first column when none sorts by its key.
orvex::ColumnSort table_sort(const PacketTableQuery& query);
// A sort request on a sortable column goes into the query; others change nothing.
void apply_sort_request(PacketTableQuery& query, std::optional<orvex::ColumnSort> request);

}  // namespace korvane::ui::wire
