#pragma once
// The PDF proof report: what it says, section by section. Page size, fonts, wrapping and
// page breaks are the report builder's business; this file only fills its document.
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "common/result.hpp"
#include "domain/compare/comparison.hpp"
#include "domain/stream_session.hpp"
#include "report/report_document.hpp"

namespace korvane::backend::exports {

using PdfTableRows = std::vector<std::vector<std::string>>;

inline constexpr std::size_t kPdfFindingRowLimit = 12;
inline constexpr std::size_t kPdfHandshakeRowLimit = 16;

// One row per source record, four cells each.
void push_pdf_finding_rows(PdfTableRows& rows, const domain::DiagnosticFinding& finding);
void push_pdf_handshake_rows(PdfTableRows& rows, const domain::HandshakeStep& step);
PdfTableRows pdf_finding_rows(std::span<const domain::DiagnosticFinding> findings, std::size_t max_rows);
PdfTableRows pdf_handshake_rows(std::span<const domain::HandshakeStep> steps, std::size_t max_rows);
PdfTableRows pdf_comparison_rows(const domain::compare::ComparisonReport& comparison);

// The filled document, before rendering. The baseline is pinned baseline A: with it the
// report carries the A/B comparison.
pdf::report::ReportDocument pdf_report_document(const domain::StreamSession& session,
                                                const std::optional<domain::StreamSession>& baseline);

// The rendered PDF bytes, or "generate PDF report: {builder's message}".
Result<std::string> build_pdf_report(const domain::StreamSession& session,
                                     const std::optional<domain::StreamSession>& baseline);

}  // namespace korvane::backend::exports
