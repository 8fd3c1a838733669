#pragma once
// Proof without a window, a camera or a network that the whole export path works: the two
// built-in example sessions become the complete set of export files in one folder, followed
// by a small JSON report of what was written.
#include <array>
#include <filesystem>
#include <string>
#include <string_view>

#include "backend/export/export_session.hpp"
#include "common/result.hpp"

namespace korvane::backend::acceptance {

struct AcceptanceArtifact {
  std::string_view file_name;
  exports::ExportKind kind;
};

// Written in this order.
inline constexpr std::array<AcceptanceArtifact, 5> kAcceptanceArtifacts = {{
    {"diagnosis.json", exports::ExportKind::JsonReport},
    {"diagnosis.md", exports::ExportKind::Markdown},
    {"diagnosis.html", exports::ExportKind::Html},
    {"diagnosis.pdf", exports::ExportKind::Pdf},
    {"sample.kvsession", exports::ExportKind::SessionArchive},
}};

inline constexpr std::string_view kAcceptanceReportName = "report.json";
inline constexpr std::string_view kAcceptanceSchema = "korvane.acceptance-smoke.v1";

// Writes the artifacts and then report.json into `output_dir`, which must already be a
// folder. Returns the report's text, byte for byte what report.json holds. A failed run
// keeps the artifacts written before the failure and never writes report.json.
Result<std::string> run_acceptance_smoke(const std::filesystem::path& output_dir);

}  // namespace korvane::backend::acceptance
