#pragma once
// The wire lab's packet table: which stored RTP rows show, in which order, and which row
// stays selected. The table itself only draws what this returns.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "domain/session_records.hpp"

namespace korvane::domain::packets {

enum class PacketFilter : std::uint8_t { All = 0, Warnings = 1, MarkerOnly = 2, Large = 3 };

enum class PacketSortColumn : std::uint8_t { Index = 0, Offset = 1, Sequence = 2, Size = 3, RtpTimestamp = 4 };

// Payloads from this size on count as large.
inline constexpr std::uint64_t kLargePayloadBytes = 1200;

struct PacketTableQuery {
  std::string query;  // as typed
  bool descending = false;
  PacketFilter filter = PacketFilter::All;
  PacketSortColumn sort_column = PacketSortColumn::Index;

  bool operator==(const PacketTableQuery&) const = default;
};

// Positions into `rows`, in display order.
using RowPositions = std::vector<std::size_t>;

// Trimmed of Unicode white space, ASCII letters lower-cased.
std::string normalize_query(std::string_view query);

// `normalized` comes from normalize_query.
bool row_matches_query(const RtpPacketRecord& row, std::string_view normalized);

// The rows that pass the filter and match, in list order.
RowPositions filter_rows(std::span<const RtpPacketRecord> rows, PacketFilter filter, std::string_view normalized);

RowPositions filter_and_sort_rows(std::span<const RtpPacketRecord> rows, const PacketTableQuery& query);

// The selected id while its row is visible, else the first visible row's id, else none.
std::optional<std::string> resolve_selection(std::span<const RtpPacketRecord> rows, const RowPositions& visible,
                                             const std::optional<std::string>& selected);

}  // namespace korvane::domain::packets
