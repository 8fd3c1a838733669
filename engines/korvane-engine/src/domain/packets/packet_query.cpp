#include "domain/packets/packet_query.hpp"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstdio>

#include "common/ascii.hpp"
#include "common/unicode_whitespace.hpp"

namespace korvane::domain::packets {
namespace {

// `needle` is already lower case; the haystack is folded as it is read, so no row text is
// copied while a 25,000-row table is searched.
bool contains_folded(std::string_view haystack, std::string_view needle) {
  return std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end(),
                     [](char h, char n) { return text::ascii_lower(h) == n; }) != haystack.end();
}

template <typename Number>
std::string_view decimal_text(Number value, char (&buffer)[24]) {
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
  return {buffer, static_cast<std::size_t>(end - buffer)};
}

std::string_view ssrc_text(std::uint32_t ssrc, char (&buffer)[24]) {
  const int length = std::snprintf(buffer, sizeof buffer, "0x%08x", static_cast<unsigned>(ssrc));
  return {buffer, static_cast<std::size_t>(length)};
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

// IEEE 754 totalOrder as a signed integer: negative values have their magnitude bits
// flipped so that more negative sorts lower, and -0 sorts before +0.
std::int64_t total_order_key(double value) {
  const auto bits = std::bit_cast<std::int64_t>(value);
  return bits ^ static_cast<std::int64_t>(static_cast<std::uint64_t>(bits >> 63) >> 1);
}

// -1, 0 or 1 as a is below, equal to or above b in the column.
int compare_column(const RtpPacketRecord& a, const RtpPacketRecord& b, PacketSortColumn column) {
  auto three_way = [](auto x, auto y) { return x < y ? -1 : (y < x ? 1 : 0); };
  switch (column) {
    case PacketSortColumn::Index: return three_way(a.seq_index, b.seq_index);
    case PacketSortColumn::Offset: return three_way(total_order_key(a.offset_ms), total_order_key(b.offset_ms));
    case PacketSortColumn::Sequence: return three_way(a.sequence, b.sequence);
    case PacketSortColumn::Size: return three_way(a.payload_size, b.payload_size);
    case PacketSortColumn::RtpTimestamp: return three_way(a.rtp_timestamp, b.rtp_timestamp);
  }
  return 0;
}

}  // namespace

std::string normalize_query(std::string_view query) {
  return text::ascii_lowercase(text::trim_unicode_whitespace(query));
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

  const PacketSortColumn column = query.sort_column;
  const bool descending = query.descending;
  std::stable_sort(visible.begin(), visible.end(), [&](std::size_t left, std::size_t right) {
    const RtpPacketRecord& a = rows[left];
    const RtpPacketRecord& b = rows[right];
    if (const int order = compare_column(a, b, column); order != 0) return descending ? order > 0 : order < 0;
    // Ties read in capture order whichever way the column runs.
    return a.seq_index < b.seq_index;
  });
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
