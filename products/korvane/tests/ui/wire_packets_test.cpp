/*
 * Checks the text, columns, sorting and selection behind the RTP and RTCP packet tables and the
 * packet inspector. The tables are described by column lists whose cell functions format one
 * record. A click on a header is written into the packet query, and the query is read back to
 * place the header's arrow. Visible rows are held as indices into the packet list, which is how
 * the table and the inspector find a packet after filtering and sorting.
 */
#include <gtest/gtest.h>

#include "services/i18n/app_catalog.hpp"
#include "ui/wire/packet_columns.hpp"
#include "ui/wire/packet_figures.hpp"

namespace korvane::ui::wire {
namespace {

orvex::i18n::Catalog english() { return services::i18n::app_catalog(orvex::i18n::Language::English); }

domain::RtpPacketRecord packet(std::string id, std::uint64_t seq_index) {
  domain::RtpPacketRecord record;
  record.id = std::move(id);
  record.seq_index = seq_index;
  return record;
}

TEST(RtpCells, Formatting) {
  domain::RtpPacketRecord p = packet("p", 1234);
  p.offset_ms = 1234.56;
  p.payload_type = 96;
  p.ssrc = 255;
  p.payload_size = 1400;
  EXPECT_EQ(rtp_index_cell(p), "#1234");
  EXPECT_EQ(offset_cell(p.offset_ms), "+1234.6ms");
  EXPECT_EQ(offset_cell(0), "+0.0ms");
  EXPECT_EQ(rtp_payload_type_cell(p), "PT96");
  // Padded to eight hex digits, so even 0 keeps the full width of 0x00000000.
  EXPECT_EQ(ssrc_text(p.ssrc), "0x000000ff");
  EXPECT_EQ(ssrc_text(0), "0x00000000");
  EXPECT_EQ(ssrc_text(0xDEADBEEF), "0xdeadbeef");
  EXPECT_EQ(size_cell(p), "1400 B");
  EXPECT_EQ(marker_cell(true), "M");
  EXPECT_EQ(marker_cell(false), "\u00b7");
  EXPECT_EQ(continuity_cell(p), "OK");
  p.warning = "gap before seq 7 (2 lost)";
  EXPECT_EQ(continuity_cell(p), "gap before seq 7 (2 lost)");
}

TEST(RtcpCells, Formatting) {
  domain::RtcpPacketRecord r;
  r.packet_type = 200;
  r.channel = 1;
  r.length_words = 6;
  EXPECT_EQ(rtcp_payload_type_cell(r), "PT200");
  // An unset SSRC shows a dash, unlike a plain 0, which ssrc_text writes out in full.
  EXPECT_EQ(rtcp_ssrc_cell(r), "\u2014");
  r.ssrc = 255;
  EXPECT_EQ(rtcp_ssrc_cell(r), "0x000000ff");
  EXPECT_EQ(rtcp_summary_cell(r), "ch 1 \u00b7 6 words \u00b7 OK");
  // With a warning "6 words" shrinks to "6w", which leaves more of the cell to the warning text.
  r.warning = "length past datagram";
  EXPECT_EQ(rtcp_summary_cell(r), "ch 1 \u00b7 6w \u00b7 length past datagram");
}

TEST(RtpColumns, TitlesWidthsAndSortableColumns) {
  const auto columns = rtp_columns(english());
  ASSERT_EQ(columns.size(), 9u);
  const char* titles[] = {"#", "Offset", "Seq", "RTP TS", "PT", "SSRC", "Size", "M", "Continuity"};
  // Eight widths for nine columns: the last one, Continuity, is flexible, so the loop below must
  // not read this array at index 8.
  const float widths[] = {68, 96, 74, 102, 58, 104, 82, 42};
  const bool sortable[] = {true, true, true, true, false, false, true, false, false};
  for (std::size_t i = 0; i < columns.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(columns[i].title, titles[i]);
    EXPECT_EQ(columns[i].sortable, sortable[i]);
    if (i < 8) {
      EXPECT_EQ(columns[i].width.width, widths[i]);
    }
  }
  EXPECT_TRUE(columns[8].width.is_flexible());
  EXPECT_EQ(columns[8].width.min_width, 120);
  EXPECT_EQ(columns[7].align, orvex::ColumnAlign::Center);
  EXPECT_EQ(columns[4].align, orvex::ColumnAlign::Left);
  EXPECT_EQ(columns[6].align, orvex::ColumnAlign::Right);
  const auto rtcp = rtcp_columns(english());
  ASSERT_EQ(rtcp.size(), 5u);
  for (const auto& column : rtcp) EXPECT_FALSE(column.sortable);
  EXPECT_EQ(rtcp[2].title, "Type");
  EXPECT_EQ(rtcp[4].width.min_width, 200);
}

// The header's arrow finds a sort's column by its key, so no two columns may share one, and
// every sort the packet query offers has its column.
TEST(RtpColumns, EachPacketSortHasExactlyOneColumn) {
  const PacketSortColumn sorts[] = {PacketSortColumn::Index, PacketSortColumn::Offset, PacketSortColumn::Sequence,
                                    PacketSortColumn::Size, PacketSortColumn::RtpTimestamp};
  for (const PacketSortColumn sort : sorts) {
    SCOPED_TRACE(int(sort));
    // Counts the columns whose sort equals this one: 0 would leave the arrow without a place, and
    // 2 would make its place ambiguous.
    std::size_t columns = 0;
    for (const RtpColumn& column : rtp_column_table()) columns += column.sort == sort ? 1 : 0;
    EXPECT_EQ(columns, 1u);
  }
  for (const RtpColumn& column : rtp_column_table()) EXPECT_NE(column.cell, nullptr);
  for (const RtcpColumn& column : rtcp_column_table()) EXPECT_NE(column.cell, nullptr);
}

TEST(RtpSort, ClicksOnSortableColumnsGoIntoTheQuery) {
  struct Case { std::size_t column; orvex::SortDirection direction; std::optional<PacketSortColumn> stored; };
  // PT, SSRC, M and Continuity have no sort of their own, so a click there must leave the query as
  // it was.
  const Case cases[] = {
      {0, orvex::SortDirection::Descending, PacketSortColumn::Index},
      {1, orvex::SortDirection::Ascending, PacketSortColumn::Offset},
      {2, orvex::SortDirection::Descending, PacketSortColumn::Sequence},
      {3, orvex::SortDirection::Ascending, PacketSortColumn::RtpTimestamp},
      {4, orvex::SortDirection::Descending, std::nullopt},
      {5, orvex::SortDirection::Descending, std::nullopt},
      {6, orvex::SortDirection::Descending, PacketSortColumn::Size},
      {7, orvex::SortDirection::Descending, std::nullopt},
      {8, orvex::SortDirection::Descending, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.column);
    PacketTableQuery query;
    // Starts from ascending Offset, so that an ignored click can be recognised by these values
    // still being there.
    query.sort_column = PacketSortColumn::Offset;
    apply_sort_request(query, orvex::ColumnSort{c.column, c.direction});
    if (c.stored) {
      EXPECT_EQ(query.sort_column, *c.stored);
      EXPECT_EQ(query.descending, c.direction == orvex::SortDirection::Descending);
      // table_sort undoes apply_sort_request: column 3 is stored as RtpTimestamp and comes back as
      // column 3.
      EXPECT_EQ(table_sort(query), (orvex::ColumnSort{c.column, c.direction}));
    } else {
      EXPECT_EQ(query.sort_column, PacketSortColumn::Offset);
      EXPECT_FALSE(query.descending);
    }
  }
  PacketTableQuery unchanged;
  apply_sort_request(unchanged, std::nullopt);
  EXPECT_EQ(unchanged, PacketTableQuery{});
}

TEST(RtpSelection, HighlightOnlyWhileVisible) {
  const std::vector<domain::RtpPacketRecord> packets{packet("a", 0), packet("b", 1), packet("c", 2)};
  // The values are indices into packets in display order: row 0 shows "c", row 1 shows "a", and
  // "b" is filtered out. That is why "a" is found at row 1, though it is packets[0].
  const RowPositions rows{2, 0};
  EXPECT_EQ(selected_row(packets, rows, std::string("a")), 1u);
  EXPECT_EQ(selected_row(packets, rows, std::string("b")), std::nullopt);
  EXPECT_EQ(selected_row(packets, rows, std::nullopt), std::nullopt);
}

TEST(Inspector, ResolvesTheShownPacket) {
  const std::vector<domain::RtpPacketRecord> packets{packet("a", 0), packet("b", 1), packet("c", 2)};
  const RowPositions rows{2, 0};
  // Unlike the row highlight, the inspector looks the id up among all packets first, and takes the
  // first visible row when the id is unknown or unset. With no visible row and no id there is
  // nothing to show, even though packets is not empty.
  EXPECT_EQ(inspected_packet(packets, rows, std::string("b")), &packets[1]) << "hidden by the filter, still shown";
  EXPECT_EQ(inspected_packet(packets, rows, std::string("zz")), &packets[2]) << "unknown id: first visible row";
  EXPECT_EQ(inspected_packet(packets, rows, std::nullopt), &packets[2]);
  EXPECT_EQ(inspected_packet(packets, {}, std::nullopt), nullptr);
  EXPECT_EQ(inspected_packet({}, {}, std::string("a")), nullptr);
}

TEST(Inspector, BadgesAndRows) {
  domain::RtpPacketRecord p = packet("p", 42);
  p.sequence = 4711;
  // The inspector writes two decimals (+1234.50 ms) where the table cell writes one.
  p.offset_ms = 1234.5;
  p.rtp_timestamp = 90000;
  p.payload_type = 96;
  p.ssrc = 255;
  p.payload_size = 1188;
  p.marker = true;
  const auto catalog = english();
  EXPECT_EQ(inspector_badges(p, catalog),
            (std::vector<BadgeText>{{"Seq 4711", orvex::Tone::accent},
                                    {"MARKER (AU END)", orvex::Tone::warning},
                                    {"IN-ORDER", orvex::Tone::success}}));
  const auto rows = inspector_rows(p, catalog);
  ASSERT_EQ(rows.size(), 8u);
  const std::pair<const char*, const char*> expected[] = {
      {"Packet #", "#42"},     {"Arrival", "+1234.50 ms"}, {"Sequence", "4711"},   {"RTP Timestamp", "90000"},
      {"Payload Type", "PT 96"}, {"SSRC", "0x000000ff"},   {"Payload Bytes", "1188 B"}, {"Marker Bit", "1 (M)"}};
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i].label, expected[i].first);
    EXPECT_EQ(rows[i].value, expected[i].second);
  }
  // Clearing the marker removes its badge altogether, and the warning turns IN-ORDER into ANOMALY.
  // The Marker Bit row stays and reads 0.
  p.marker = false;
  p.warning = "sequence jump";
  EXPECT_EQ(inspector_badges(p, catalog),
            (std::vector<BadgeText>{{"Seq 4711", orvex::Tone::accent}, {"ANOMALY", orvex::Tone::danger}}));
  EXPECT_EQ(inspector_rows(p, catalog).back().value, "0");
  EXPECT_EQ(inspector_warning(*p.warning), "! sequence jump");
}

TEST(PacketHeader, SwitchLabelsAndChipOrder) {
  EXPECT_EQ(rtp_switch_label(0), "RTP (0)");
  EXPECT_EQ(rtcp_switch_label(12), "RTCP (12)");
  // The array runs from right to left, so Large at index 0 is nearest the right edge and All at
  // index 3 lies to its left. Reordering it moves the chips on screen.
  EXPECT_EQ(kFilterChipsFromRight[0].filter, PacketFilter::Large);
  EXPECT_EQ(kFilterChipsFromRight[3].filter, PacketFilter::All);
  EXPECT_EQ(english().lookup(kFilterChipsFromRight[1].key), "Frame End (M)");
}

}  // namespace
}  // namespace korvane::ui::wire
