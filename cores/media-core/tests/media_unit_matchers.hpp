/*
 * Flattens a list of media events into rows or labels that tests can compare with literals, in
 * emission order and without the events that hold no unit.
 */
#pragma once
// Helpers that turn depacketizer output into comparable rows for the media-core tests.
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "codecs/media_event.hpp"

namespace korvane::media::testing {

struct UnitRow {
  std::string label;
  std::string message;
  std::optional<std::string> detail;
  bool operator==(const UnitRow&) const = default;
};

// Sits in the namespace of UnitRow so that GoogleTest finds it and prints readable rows when a
// comparison fails.
inline std::ostream& operator<<(std::ostream& os, const UnitRow& row) {
  return os << "{" << row.label << " | " << row.message << " | " << row.detail.value_or("(none)") << "}";
}

inline std::vector<UnitRow> unit_rows(const MediaEvents& events) {
  std::vector<UnitRow> rows;
  for (const MediaEvent& event : events) {
    if (const MediaUnit* unit = event.unit()) {
      const auto detail = unit->detail();
      // Copies the texts, so the rows stay usable after a temporary event list is gone.
      rows.push_back({std::string(unit->label()), unit->message(),
                      detail ? std::optional<std::string>(*detail) : std::nullopt});
    }
  }
  return rows;
}

inline std::vector<std::string> labels(const MediaEvents& events) {
  std::vector<std::string> out;
  for (const MediaEvent& event : events) {
    if (const MediaUnit* unit = event.unit()) out.emplace_back(unit->label());
  }
  return out;
}

}  // namespace korvane::media::testing
