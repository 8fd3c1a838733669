#pragma once
// The rows of the codec spec card and of the access-unit inspector: values with their
// fallbacks, the inspected unit, its badges, its shown packet ids and warnings.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "domain/stream_session.hpp"
#include "i18n/catalog.hpp"
#include "theme/tone_colors.hpp"

namespace korvane::ui::gop {

inline constexpr std::size_t kShownPacketIds = 6;
inline constexpr std::size_t kShownWarnings = 2;

struct FactRow {
  std::string_view label;
  std::string value;
  bool monospace = true;
  bool hairline = true;
  // One line at 12 pt, cut with an ellipsis, the whole text on hover.
  bool long_value = false;
  bool operator==(const FactRow&) const = default;
};

// "{:.1} KB" from 1024 bytes on, "{} B" below, "—" for none.
std::string annex_b_size_text(std::size_t bytes);
std::vector<FactRow> spec_rows(const domain::StreamSession& session, const orvex::i18n::Catalog& catalog);

// The selected unit while it is in the list, else the first; none without units.
const domain::AccessUnitFrame* inspected_unit(std::span<const domain::AccessUnitFrame> units,
                                              std::optional<std::uint64_t> selected);

struct UnitBadge {
  std::string text;
  orvex::Tone tone = orvex::Tone::neutral;
  bool operator==(const UnitBadge&) const = default;
};
std::vector<UnitBadge> unit_badges(const domain::AccessUnitFrame& unit, const orvex::i18n::Catalog& catalog);
std::string packet_ids_text(std::span<const std::string> packet_ids);
std::vector<FactRow> unit_rows(const domain::AccessUnitFrame& unit, const orvex::i18n::Catalog& catalog);
// "! {}" for the first two warnings.
std::vector<std::string> unit_warning_lines(const domain::AccessUnitFrame& unit);

}  // namespace korvane::ui::gop
