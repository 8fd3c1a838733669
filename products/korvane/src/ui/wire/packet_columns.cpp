/*
 * Two constexpr column lists drive the packet tables. Each entry pairs a title, width, alignment
 * and optional sort key with a captureless lambda that draws the cell. Headers, row cells and, for
 * RTP, the sort mapping all walk the same list, so a column's position means the same thing in
 * each of them. The cell lambdas take their text from the figure functions or straight from the
 * record, and choose font and colour here. Nothing is kept between calls: the sort state lives in
 * the caller's query.
 */
#include "ui/wire/packet_columns.hpp"

#include "components/data_table/rows.hpp"
#include "components/label/label.hpp"
#include "ui/wire/packet_figures.hpp"
#include "ui/wire/wire_context.hpp"

namespace korvane::ui::wire {
namespace {

using domain::RtcpPacketRecord;
using domain::RtpPacketRecord;
using kit::PagePalette;
using orvex::ColumnAlign;
using orvex::ColumnWidth;
using orvex::FontId;
using orvex::TableRow;

// The callback captures text and font by reference, and callers pass temporary strings that die
// when this call ends. It therefore relies on the callback being run before custom_cell returns;
// storing it for later would leave it reading dead text.
void styled_cell(TableRow& row, std::string_view text, const FontId& font, orvex::Color color) {
  orvex::data_table::custom_cell(row, [&](orvex::Ui& cell) { orvex::label::truncated(cell, text, font, color); });
}

// Entries are positional: title, width, align, sort, cell. Array order is screen order and also
// the column index that table_sort returns and apply_sort_request receives, so inserting an entry
// shifts both together. Sort keys sit at indices 0 to 3 and 6; the others hold nullopt and are not
// sortable. The fixed widths add up to 626, and the last column is the flexible one.
constexpr RtpColumn kRtpColumns[] = {
    {title_text("#"), ColumnWidth::fixed(68), ColumnAlign::Right, PacketSortColumn::Index,
     [](TableRow& row, const RtpPacketRecord& packet, const PagePalette&) {
       styled_cell(row, rtp_index_cell(packet), FontId::monospace(11), row.theme.text_muted);
     }},
    {title_key("wire.col_offset"), ColumnWidth::fixed(96), ColumnAlign::Right, PacketSortColumn::Offset,
     [](TableRow& row, const RtpPacketRecord& packet, const PagePalette&) {
       orvex::data_table::mono_cell(row, offset_cell(packet.offset_ms));
     }},
    {title_key("wire.col_seq"), ColumnWidth::fixed(74), ColumnAlign::Right, PacketSortColumn::Sequence,
     [](TableRow& row, const RtpPacketRecord& packet, const PagePalette&) {
       styled_cell(row, std::to_string(packet.sequence), bold_monospace(11.5f), row.theme.accent_strong);
     }},
    {title_key("wire.col_rtp_ts"), ColumnWidth::fixed(102), ColumnAlign::Right, PacketSortColumn::RtpTimestamp,
     [](TableRow& row, const RtpPacketRecord& packet, const PagePalette&) {
       orvex::data_table::mono_cell(row, std::to_string(packet.rtp_timestamp));
     }},
    {title_text("PT"), ColumnWidth::fixed(58), ColumnAlign::Left, std::nullopt,
     [](TableRow& row, const RtpPacketRecord& packet, const PagePalette&) {
       styled_cell(row, rtp_payload_type_cell(packet), FontId::monospace(11), row.theme.text_muted);
     }},
    {title_text("SSRC"), ColumnWidth::fixed(104), ColumnAlign::Left, std::nullopt,
     [](TableRow& row, const RtpPacketRecord& packet, const PagePalette&) {
       styled_cell(row, ssrc_text(packet.ssrc), FontId::monospace(11), row.theme.text_muted);
     }},
    {title_key("wire.col_size"), ColumnWidth::fixed(82), ColumnAlign::Right, PacketSortColumn::Size,
     [](TableRow& row, const RtpPacketRecord& packet, const PagePalette&) {
       orvex::data_table::mono_cell(row, size_cell(packet));
     }},
    {title_text("M"), ColumnWidth::fixed(42), ColumnAlign::Center, std::nullopt,
     [](TableRow& row, const RtpPacketRecord& packet, const PagePalette& palette) {
       // Text and colour both follow the marker flag: a set marker is an amber "M", an unset one a
       // muted middle dot, so the cell is not blank.
       styled_cell(row, marker_cell(packet.marker), bold_monospace(11),
                   packet.marker ? palette.amber : row.theme.text_muted);
     }},
    {title_key("wire.col_continuity"), ColumnWidth::flexible(1, 120), ColumnAlign::Left, std::nullopt,
     [](TableRow& row, const RtpPacketRecord& packet, const PagePalette& palette) {
       // The colour tests the same optional that continuity_cell reads, so "OK" is green and a
       // warning's text is red. A warning that is present but empty still counts as a warning.
       styled_cell(row, continuity_cell(packet), FontId::monospace(11), packet.warning ? palette.red : palette.green);
     }},
};

// No entry here has a sort key, so the RTCP headers all come out as not sortable, and the sort
// functions below deal with the RTP list alone.
constexpr RtcpColumn kRtcpColumns[] = {
    {title_key("wire.col_offset"), ColumnWidth::fixed(100), ColumnAlign::Right, std::nullopt,
     [](TableRow& row, const RtcpPacketRecord& packet, const PagePalette&) {
       orvex::data_table::mono_cell(row, offset_cell(packet.offset_ms));
     }},
    {title_text("PT"), ColumnWidth::fixed(72), ColumnAlign::Left, std::nullopt,
     [](TableRow& row, const RtcpPacketRecord& packet, const PagePalette&) {
       styled_cell(row, rtcp_payload_type_cell(packet), bold_monospace(11.5f), row.theme.accent_strong);
     }},
    {title_key("wire.col_type"), ColumnWidth::fixed(200), ColumnAlign::Left, std::nullopt,
     [](TableRow& row, const RtcpPacketRecord& packet, const PagePalette&) {
       orvex::data_table::text_cell(row, packet.packet_type_name);
     }},
    {title_text("SSRC"), ColumnWidth::fixed(120), ColumnAlign::Left, std::nullopt,
     [](TableRow& row, const RtcpPacketRecord& packet, const PagePalette&) {
       orvex::data_table::mono_cell(row, rtcp_ssrc_cell(packet));
     }},
    {title_key("wire.col_summary"), ColumnWidth::flexible(1, 200), ColumnAlign::Left, std::nullopt,
     [](TableRow& row, const RtcpPacketRecord& packet, const PagePalette&) {
       // A warning turns the whole summary to the danger colour, not just the warning's part of
       // it, because the cell is drawn as a single text.
       styled_cell(row, rtcp_summary_cell(packet), FontId::proportional(11.5f),
                   packet.warning ? row.theme.danger : row.theme.text);
     }},
};

// Builds the headers in list order. Titles are resolved against the catalog passed in, so a change
// of language needs the headers built again. A column is marked sortable exactly when its entry
// holds a sort key.
template <typename Record>
std::vector<orvex::DataTableColumn> header_columns(std::span<const PacketColumn<Record>> columns,
                                                   const orvex::i18n::Catalog& catalog) {
  std::vector<orvex::DataTableColumn> headers;
  headers.reserve(columns.size());
  for (const auto& column : columns) {
    headers.push_back({column.title.in(catalog), column.width, column.sort.has_value(), column.align});
  }
  return headers;
}

// Draws one cell per entry through its function pointer, without a null check, so each entry must
// supply a cell even though the field defaults to nullptr. The order must match header_columns or
// cells would land under the wrong titles.
template <typename Record>
void show_cells(TableRow& row, std::span<const PacketColumn<Record>> columns, const Record& packet,
                const PagePalette& palette) {
  for (const auto& column : columns) column.cell(row, packet, palette);
}

}  // namespace

std::span<const RtpColumn> rtp_column_table() { return kRtpColumns; }
std::span<const RtcpColumn> rtcp_column_table() { return kRtcpColumns; }

std::vector<orvex::DataTableColumn> rtp_columns(const orvex::i18n::Catalog& catalog) {
  // The span from rtp_column_table lets the compiler deduce Record. Passing the array itself would
  // not compile, as template deduction does not convert an array to a span.
  return header_columns(rtp_column_table(), catalog);
}

std::vector<orvex::DataTableColumn> rtcp_columns(const orvex::i18n::Catalog& catalog) {
  return header_columns(rtcp_column_table(), catalog);
}

void show_rtp_cells(TableRow& row, const RtpPacketRecord& packet, const PagePalette& palette) {
  show_cells(row, rtp_column_table(), packet, palette);
}

void show_rtcp_cells(TableRow& row, const RtcpPacketRecord& packet, const PagePalette& palette) {
  show_cells(row, rtcp_column_table(), packet, palette);
}

// Turns the query's sort key back into a column index for the header arrow. A query on Sequence
// gives 2, and one on Size gives 6. If no entry carries the key, the index stays 0.
orvex::ColumnSort table_sort(const PacketTableQuery& query) {
  std::size_t shown = 0;
  for (std::size_t column = 0; column < std::size(kRtpColumns); ++column) {
    // An empty optional never equals a key, so unsortable columns are passed over. The break makes
    // the first match win if two columns ever share a key.
    if (kRtpColumns[column].sort == query.sort_column) {
      shown = column;
      break;
    }
  }
  return {shown, query.descending ? orvex::SortDirection::Descending : orvex::SortDirection::Ascending};
}

// The reverse of table_sort: a column index and direction become a sort key and a flag. Column 3
// descending sets RtpTimestamp and true, while column 4, the payload type, has no key and leaves
// the query as it was.
void apply_sort_request(PacketTableQuery& query, std::optional<orvex::ColumnSort> request) {
  // The bounds test has to come before the array access below. An index of 9 or more is dropped,
  // since the list has nine entries.
  if (!request || request->column >= std::size(kRtpColumns)) return;
  const auto sort = kRtpColumns[request->column].sort;
  if (!sort) return;
  query.sort_column = *sort;
  query.descending = request->direction == orvex::SortDirection::Descending;
}

}  // namespace korvane::ui::wire
