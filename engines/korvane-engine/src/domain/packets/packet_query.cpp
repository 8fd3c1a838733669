#include "domain/packets/packet_query.hpp"

#include <algorithm>
#include <bit>
#include <charconv>

#include "common/ascii.hpp"
#include "common/unicode_whitespace.hpp"

namespace korvane::domain::packets {
namespace {

// `needle` is already lower case; the haystack is folded as it is read, so no row text is
// copied while a 25,000-row table is searched.
bool contains_folded(std::string_view haystack, std::string_view needle) {
  return std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end(),
                     [](char h, char n) { return common::ascii_lower(h) == n; }) != haystack.end();
}

template <typename Number>
std::string_view decimal_text(Number value, char (&buffer)[24]) {
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
  return {buffer, static_cast<std::size_t>(end - buffer)};
}

// "0x" and eight lower-case digits, written by hand: this runs once per row of a table search.
std::string_view ssrc_text(std::uint32_t ssrc, char (&buffer)[24]) {
  constexpr char kDigits[] = "0123456789abcdef";
  buffer[0] = '0';
  buffer[1] = 'x';
  for (int i = 0; i < 8; ++i) buffer[2 + i] = kDigits[(ssrc >> (28 - 4 * i)) & 0xF];
  return {buffer, 10};
}

bool passes(const RtpPacketRecord& row, PacketFilter filter) {
  switch (filter) {
    case PacketFilter::All: return true;
    case PacketFilter::Warnings: return row.warning.has_value();
    case PacketFilter::MarkerOnly: return row.marker;
    case PacketFilter::Large: return row.payload_size >= kLargePayloadBytes;
  }
  return false;
}

// IEEE 754 totalOrder as an unsigned integer: negative values have all bits flipped so that
// more negative sorts lower, positive ones only the sign bit; -0 sorts before +0.
std::uint64_t total_order_key(double value) {
  const auto bits = std::bit_cast<std::uint64_t>(value);
  return (bits >> 63) ? ~bits : bits | (std::uint64_t{1} << 63);
}

std::uint64_t column_key(const RtpPacketRecord& row, PacketSortColumn column) {
  switch (column) {
    case PacketSortColumn::Index: return row.seq_index;
    case PacketSortColumn::Offset: return total_order_key(row.offset_ms);
    case PacketSortColumn::Sequence: return row.sequence;
    case PacketSortColumn::Size: return row.payload_size;
    case PacketSortColumn::RtpTimestamp: return row.rtp_timestamp;
  }
  return 0;
}

// The sort reads each row once into a flat key instead of chasing rows in every comparison.
struct SortEntry {
  std::uint64_t key;  // complemented when descending, so one ascending order serves both
  std::uint64_t seq_index;
  std::size_t position;
};

// Ties read in capture order whichever way the column runs.
bool sorts_before(const SortEntry& a, const SortEntry& b) {
  if (a.key != b.key) return a.key < b.key;
  return a.seq_index < b.seq_index;
}

}  // namespace

std::string normalize_query(std::string_view query) {
  return common::ascii_lowercase(common::trim_unicode_whitespace(query));
}

bool row_matches_query(const RtpPacketRecord& row, std::string_view normalized) {
  if (normalized.empty()) return true;
  if (contains_folded(row.id, normalized)) return true;
  char buffer[24];
  if (decimal_text(row.sequence, buffer).find(normalized) != std::string_view::npos) return true;
  if (ssrc_text(row.ssrc, buffer).find(normalized) != std::string_view::npos) return true;
  // Equality, not containment: "9" would otherwise find every payload type 96 row.
  if (decimal_text(static_cast<unsigned>(row.payload_type), buffer) == normalized) return true;
  return row.warning && contains_folded(*row.warning, normalized);
}

RowPositions filter_rows(std::span<const RtpPacketRecord> rows, PacketFilter filter, std::string_view normalized) {
  RowPositions kept;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (passes(rows[i], filter) && row_matches_query(rows[i], normalized)) kept.push_back(i);
  }
  return kept;
}

RowPositions filter_and_sort_rows(std::span<const RtpPacketRecord> rows, const PacketTableQuery& query) {
  RowPositions visible = filter_rows(rows, query.filter, normalize_query(query.query));
  if (visible.size() < 2) return visible;

  std::vector<SortEntry> entries;
  entries.reserve(visible.size());
  for (const std::size_t position : visible) {
    const RtpPacketRecord& row = rows[position];
    const std::uint64_t key = column_key(row, query.sort_column);
    entries.push_back({query.descending ? ~key : key, row.seq_index, position});
  }
  std::stable_sort(entries.begin(), entries.end(), sorts_before);
  for (std::size_t i = 0; i < entries.size(); ++i) visible[i] = entries[i].position;
  return visible;
}

std::optional<std::string> resolve_selection(std::span<const RtpPacketRecord> rows, const RowPositions& visible,
                                             const std::optional<std::string>& selected) {
  if (selected) {
    const bool still_visible =
        std::any_of(visible.begin(), visible.end(), [&](std::size_t i) { return rows[i].id == *selected; });
    if (still_visible) return selected;
  }
  if (visible.empty()) return std::nullopt;
  return rows[visible.front()].id;
}

}  // namespace korvane::domain::packets
