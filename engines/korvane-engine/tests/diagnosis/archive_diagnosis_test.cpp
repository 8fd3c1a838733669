/*
 * Checks what happens to a session's findings when it is written to archive text and read back.
 * Reading runs the diagnosis again, so findings absent from the stored session reappear, while
 * stored ones are kept.
 */
#include <gtest/gtest.h>

#include "domain/diagnosis/diagnosis.hpp"
#include "domain/samples/sample_sessions.hpp"
#include "domain/session_archive/session_archive.hpp"

namespace korvane::domain::diagnosis {
namespace {

TEST(ArchiveDiagnosis, OpenedSessionCarriesItsOwnDiagnosis) {
  StreamSession stored = samples::field_sample();
  const std::vector<DiagnosticFinding> expected = stored.findings;
  stored.findings.clear();  // as if written before the diagnosis knew these rules

  auto opened = session_archive::read_archive_text(session_archive::write_archive(stored), "field.kvsession");
  // Stops before the dereferences below when reading failed.
  ASSERT_TRUE(opened.ok()) << opened.error_text();
  EXPECT_EQ(opened->findings, expected);
  EXPECT_EQ(opened->annex_b, stored.annex_b);
  // Diagnosing the opened session again must add nothing to the findings it already carries.
  EXPECT_EQ(findings_of(*opened), expected);
}

TEST(ArchiveDiagnosis, HealthySessionOpensWithoutFindings) {
  StreamSession stored = samples::baseline_sample();
  // No rule yields this id, so its survival shows that stored findings are not replaced.
  stored.findings.push_back({"stale-warning", FailureBoundary::Network, Severity::Warning, 10, "t", "d", "r", "f", {}});
  auto opened = session_archive::read_archive_text(session_archive::write_archive(stored), "baseline.kvsession");
  ASSERT_TRUE(opened.ok()) << opened.error_text();
  // A stored finding stays: the diagnosis starts from what the session holds.
  ASSERT_EQ(opened->findings.size(), 1u);
  EXPECT_EQ(opened->findings[0].id, "stale-warning");
}

}  // namespace
}  // namespace korvane::domain::diagnosis
