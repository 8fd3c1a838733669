#pragma once
// The finding that an RTSP error answer earns.
#include <cstdint>
#include <optional>
#include <string>

#include "domain/session_records.hpp"

namespace korvane::backend::session_build {

struct StatusAnswer {
  const std::string& message_id;
  std::uint16_t status = 0;
  const std::string& method_or_status;
  const std::optional<std::string>& related_method;
  const std::optional<std::string>& transport;
};

// None below 400.
std::optional<domain::DiagnosticFinding> status_finding(const StatusAnswer& answer);

}  // namespace korvane::backend::session_build
