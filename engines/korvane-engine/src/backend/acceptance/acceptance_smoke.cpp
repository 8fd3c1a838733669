/*
 * Runs the sample session through diagnosis and each listed export into an existing folder, then
 * records the outcome as JSON. The verdict, the two counts and the artifact names gather in one
 * AcceptanceReport, which report_text turns into the text that is both written to disk and
 * returned. The report is written last, so a run that stops at an export leaves any earlier report
 * untouched.
 */
#include "backend/acceptance/acceptance_smoke.hpp"

#include <system_error>
#include <vector>

#include "backend/atomic_file/atomic_file.hpp"
#include "domain/diagnosis/diagnosis.hpp"
#include "domain/enums.hpp"
#include "domain/samples/sample_sessions.hpp"
#include "domain/session_archive/session_archive.hpp"
#include "json/pretty_writer.hpp"

namespace korvane::backend::acceptance {
namespace {

struct AcceptanceReport {
  domain::FailureBoundary verdict_boundary = domain::FailureBoundary::Inconclusive;
  std::uint64_t findings = 0;
  std::uint64_t access_units = 0;
  // Views that own no text, so the names pushed here must outlive the report.
  std::vector<std::string_view> artifacts;
};

std::string report_text(const AcceptanceReport& report) {
  json::PrettyWriter w;
  w.begin_object();
  w.key("schema");
  w.string(kAcceptanceSchema);
  w.key("product");
  w.string(domain::session_archive::kProduct);
  w.key("version");
  w.string(domain::session_archive::kProductVersion);
  w.key("verdict_boundary");
  w.string(domain::display_name(report.verdict_boundary));
  w.key("findings");
  w.unsigned_integer(report.findings);
  w.key("access_units");
  w.unsigned_integer(report.access_units);
  w.key("artifacts");
  w.begin_array();
  for (const auto name : report.artifacts) w.string(name);
  w.end_array();
  w.end_object();
  return w.take();
}

}  // namespace

Result<std::string> run_acceptance_smoke(const std::filesystem::path& output_dir) {
  std::error_code ec;
  // The error_code overload reports instead of throwing, so a missing path, a plain file and an
  // unreadable path all end in this one message; the folder is not created here.
  if (!std::filesystem::is_directory(output_dir, ec)) {
    return fail("output directory does not exist: " + output_dir.string());
  }

  const domain::StreamSession field = domain::samples::field_sample();
  const std::optional<domain::StreamSession> baseline = domain::samples::baseline_sample();
  const auto diagnosis = domain::diagnosis::diagnose(field);

  AcceptanceReport report;
  report.verdict_boundary = diagnosis.boundary;
  report.findings = diagnosis.findings.size();
  report.access_units = field.access_units.size();

  for (const auto& artifact : kAcceptanceArtifacts) {
    auto outcome = exports::export_session(artifact.kind, output_dir / artifact.file_name, field, baseline);
    if (!outcome.ok()) return outcome.error();
    // Success with zero bytes still fails the run; nothing here removes the files exported before
    // it.
    if (outcome->bytes_written == 0) {
      return fail("exported artifact " + std::string(artifact.file_name) + " was empty");
    }
    report.artifacts.push_back(artifact.file_name);
  }

  std::string text = report_text(report);
  if (auto written = atomic_file::write(output_dir / kAcceptanceReportName, text); !written.ok()) {
    return fail("write report.json: " + written.error_text());
  }
  return text;
}

}  // namespace korvane::backend::acceptance
