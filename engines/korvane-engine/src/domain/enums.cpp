/*
 * Each enum value is used as an index into a fixed table of texts, so a table's order must follow
 * the enum's numbering and the value must lie inside the table.
 */
#include "domain/enums.hpp"

namespace korvane::domain {

std::string_view display_name(Severity severity) {
  static constexpr std::array<std::string_view, 4> kNames = {"Error", "Warning", "Info", "Ok"};
  return kNames[static_cast<std::size_t>(severity)];
}

std::string_view display_name(FailureBoundary boundary) {
  static constexpr std::array<std::string_view, 7> kNames = {"HEALTHY", "AUTH",  "CONTROL",     "TRANSPORT",
                                                             "NETWORK", "CODEC", "INCONCLUSIVE"};
  return kNames[static_cast<std::size_t>(boundary)];
}

}  // namespace korvane::domain
