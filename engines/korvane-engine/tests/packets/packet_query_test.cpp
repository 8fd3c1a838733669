/*
 * Checks how packet rows are filtered, searched, sorted and selected. The functions under test
 * return positions in the row vector, not rows, so the expected lists hold zero-based indices.
 * Small builders give rows and queries with defaults, and each test overwrites just the fields it
 * is about. Selection works on the positions a query returned, so it depends on both the filter
 * and the order.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>

#include "domain/packets/packet_query.hpp"

namespace korvane::domain::packets {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The defaults take part in the searches: a row has payload type 97 and ssrc 0x12345678 until a
// test overwrites them. The default size of 900 stays below the Large limit.
RtpPacketRecord packet(std::uint64_t seq_index, std::string id, std::uint16_t sequence, std::uint64_t size = 900) {
  RtpPacketRecord r;
  r.seq_index = seq_index;
  r.id = std::move(id);
  r.sequence = sequence;
  r.payload_size = size;
  r.ssrc = 0x12345678;
  r.payload_type = 97;
  return r;
}

// Leaves the sort fields at their defaults. The rows searched this way are listed by rising
// seq_index, so matches come out in list order.
PacketTableQuery search(std::string text, PacketFilter filter = PacketFilter::All) {
  PacketTableQuery q;
  q.query = std::move(text);
  q.filter = filter;
  return q;
}

// Rows chosen so that each search test has its own row to find.
std::vector<RtpPacketRecord> search_rows() {
  std::vector<RtpPacketRecord> rows = {
      packet(1, "rtp-1", 1960),  // sequence contains 96
      packet(2, "rtp-2", 7),     // payload type 96
      packet(3, "rtp-3", 8),     // ssrc 0x000000ff
      packet(4, "rtp-4", 9),     // warning mentions loss
      packet(5, "RTP-96", 10),   // id contains 96
  };
  // Overwriting a default also takes the row out of the search for it: row 1 is missing from the
  // "97" case and row 2 from the "0x12345678" case.
  rows[1].payload_type = 96;
  // The ssrc is searched as eight padded hex digits, so 255 becomes 0x000000ff and both "00ff" and
  // "0x00" find it.
  rows[2].ssrc = 255;
  // "LOSS" matches through "Loss burst", not through "LOST", so case is ignored on the row's side
  // as well.
  rows[3].warning = "sequence gap: 3 packets LOST (Loss burst)";
  return rows;
}

TEST(PacketQuery, SearchTests) {
  const auto rows = search_rows();
  struct Case {
    const char* text;
    std::vector<std::size_t> visible;
  };
  const Case cases[] = {
      {"", {0, 1, 2, 3, 4}},
      {"   ", {0, 1, 2, 3, 4}},
      {"96", {0, 1, 4}},
      {"9", {0, 3, 4}},  // sequences 1960 and 9, id RTP-96; payload type 96 is not contained
      {" 0X00 ", {2}},
      {"00ff", {2}},
      {"0x12345678", {0, 1, 3, 4}},
      {"LOSS", {3}},
      {"rtp-9", {4}},
      {"97", {0, 2, 3, 4}},
      {"\u00A0rtp-3\u2003", {2}},  // Unicode white space is trimmed
      {"\u00C9", {}},              // letters outside ASCII are kept as typed
  };
  for (const auto& c : cases) {
    EXPECT_EQ(filter_and_sort_rows(rows, search(c.text)), c.visible) << '"' << c.text << '"';
  }
}

TEST(PacketQuery, RowMatchesNormalisedText) {
  const auto rows = search_rows();
  // Normalising is a separate step. filter_and_sort_rows accepts text as typed, while
  // row_matches_query compares its argument as given.
  EXPECT_EQ(normalize_query("  AbC\u00C9 "), "abc\u00C9");
  EXPECT_TRUE(row_matches_query(rows[2], "0x000000ff"));
  EXPECT_FALSE(row_matches_query(rows[2], "0x000000FF"));  // callers pass normalised text
  EXPECT_TRUE(row_matches_query(rows[0], ""));
}

TEST(PacketQuery, Filters) {
  // 1200 and 1199 pin the Large limit as inclusive: row 0 passes and row 1 does not.
  std::vector<RtpPacketRecord> rows = {packet(1, "a", 1, 1200), packet(2, "b", 2, 1199), packet(3, "c", 3, 900),
                                       packet(4, "d", 4, 1500)};
  rows[1].marker = true;
  rows[2].warning = "";  // present though empty
  rows[3].warning = "late";
  EXPECT_THAT(filter_and_sort_rows(rows, search("", PacketFilter::Large)), ElementsAre(0, 3));
  EXPECT_THAT(filter_and_sort_rows(rows, search("", PacketFilter::Warnings)), ElementsAre(2, 3));
  EXPECT_THAT(filter_and_sort_rows(rows, search("", PacketFilter::MarkerOnly)), ElementsAre(1));
  // Filter and text must both hold. Row 3 has the warning "late" and 1500 bytes but no marker, so
  // the next query finds nothing.
  EXPECT_THAT(filter_and_sort_rows(rows, search("late", PacketFilter::Large)), ElementsAre(3));
  EXPECT_THAT(filter_and_sort_rows(rows, search("late", PacketFilter::MarkerOnly)), IsEmpty());
  EXPECT_THAT(filter_rows(rows, PacketFilter::All, "b"), ElementsAre(1));
}

TEST(PacketQuery, SortColumns) {
  // Listed out of capture order to show that ties fall back to seq_index, not list order.
  std::vector<RtpPacketRecord> rows = {packet(30, "p30", 0, 940), packet(10, "p10", 65535, 1380),
                                       packet(20, "p20", 100, 940), packet(5, "p5", 100, 1380)};
  // With a plain comparison the two zeros would tie and seq_index 10 would put row 1 before row 0.
  // The expected order 2, 0, 1, 3 shows that the sign of zero counts. NaN needs a defined place
  // too, because a plain less-than on it gives no valid sort order.
  rows[0].offset_ms = -0.0;
  rows[1].offset_ms = 0.0;
  rows[2].offset_ms = -1.5;
  rows[3].offset_ms = std::numeric_limits<double>::quiet_NaN();
  // The largest 32-bit value sorts after 0 and 90000, so timestamps are compared as plain numbers.
  rows[0].rtp_timestamp = 4294967295u;
  rows[1].rtp_timestamp = 0;
  rows[2].rtp_timestamp = 90000;
  rows[3].rtp_timestamp = 90000;

  struct Case {
    PacketSortColumn column;
    bool descending;
    std::vector<std::size_t> order;
  };
  // Descending reverses the column but not the tie-break. For Size, rows 3 and 1 share 1380 and
  // come as seq_index 5, 10; then rows 2 and 0 share 940 and come as 20, 30.
  const Case cases[] = {
      {PacketSortColumn::Index, false, {3, 1, 2, 0}},
      {PacketSortColumn::Index, true, {0, 2, 1, 3}},
      {PacketSortColumn::Sequence, false, {0, 3, 2, 1}},  // 65535 after 0: no wrap handling
      {PacketSortColumn::Sequence, true, {1, 3, 2, 0}},   // equal sequences stay in seq_index order
      {PacketSortColumn::Size, true, {3, 1, 2, 0}},
      {PacketSortColumn::Size, false, {2, 0, 3, 1}},
      {PacketSortColumn::Offset, false, {2, 0, 1, 3}},  // -1.5, -0, +0, NaN in total order
      {PacketSortColumn::RtpTimestamp, false, {1, 3, 2, 0}},
      {PacketSortColumn::RtpTimestamp, true, {0, 3, 2, 1}},
  };
  for (const auto& c : cases) {
    PacketTableQuery q;
    q.sort_column = c.column;
    q.descending = c.descending;
    EXPECT_EQ(filter_and_sort_rows(rows, q), c.order) << static_cast<int>(c.column) << " " << c.descending;
  }
}

TEST(PacketQuery, EqualRowsKeepListOrder) {
  // Sequence and seq_index are both equal here, so only a stable sort keeps x, y, z in place, even
  // when descending.
  const std::vector<RtpPacketRecord> rows = {packet(7, "x", 1), packet(7, "y", 1), packet(7, "z", 1)};
  PacketTableQuery q;
  q.sort_column = PacketSortColumn::Sequence;
  q.descending = true;
  EXPECT_THAT(filter_and_sort_rows(rows, q), ElementsAre(0, 1, 2));
}

TEST(PacketQuery, Selection) {
  const std::vector<RtpPacketRecord> rows = {packet(1, "rtp-1", 1, 900), packet(2, "rtp-2", 2, 1300),
                                             packet(3, "rtp-3", 3, 1400)};
  // Display order, last row first, so having no selection yields rtp-3 rather than rtp-1.
  const RowPositions all = {2, 1, 0};
  EXPECT_EQ(resolve_selection(rows, all, std::string("rtp-1")), "rtp-1");  // still visible, wherever it moved
  EXPECT_EQ(resolve_selection(rows, all, std::nullopt), "rtp-3");

  PacketTableQuery large = search("", PacketFilter::Large);
  // Row 0 with 900 bytes is filtered out, which leaves positions 1 and 2.
  const RowPositions visible = filter_and_sort_rows(rows, large);
  EXPECT_EQ(resolve_selection(rows, visible, std::string("rtp-1")), "rtp-2");  // hidden: first visible row
  EXPECT_EQ(resolve_selection(rows, visible, std::string("RTP-2")), "rtp-2");  // compared byte for byte
  EXPECT_EQ(resolve_selection(rows, {}, std::string("rtp-1")), std::nullopt);
  EXPECT_EQ(resolve_selection(rows, {}, std::nullopt), std::nullopt);
}

}  // namespace
}  // namespace korvane::domain::packets
