#pragma once
// The verdict of one session: its own findings merged with the catalogue's, in one fixed
// order, and the headline, cause and next step that the whole program shows for it.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "domain/enums.hpp"
#include "domain/session_records.hpp"
#include "domain/stream_session.hpp"

namespace korvane::domain::diagnosis {

struct Diagnosis {
  std::string headline;
  std::string root_cause;
  std::string next_action;
  // Absent in the healthy and the insufficient-evidence verdicts.
  std::optional<std::string> primary_finding_id;
  std::uint64_t error_count = 0;
  std::uint64_t warning_count = 0;
  Severity severity = Severity::Info;
  FailureBoundary boundary = FailureBoundary::Inconclusive;
  // Sorted by finding order, no id equal to the one just before it.
  std::vector<DiagnosticFinding> findings;

  bool operator==(const Diagnosis&) const = default;
};

// A pure function of the session: the same session always gives the same diagnosis.
Diagnosis diagnose(const StreamSession& session);

// The findings alone, for the readers and builders that store them in a session.
std::vector<DiagnosticFinding> findings_of(const StreamSession& session);

// Errors first, then the higher confidence, then the smaller id byte by byte.
bool precedes(const DiagnosticFinding& a, const DiagnosticFinding& b);

}  // namespace korvane::domain::diagnosis
