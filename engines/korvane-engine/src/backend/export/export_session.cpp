/*
 * Renders a session into memory in the requested format and then writes the result through
 * atomic_file. Rendering comes first, so a failed render returns its error before the target path
 * is touched. The raw bitstream export differs from the reports: it copies the stored bytes
 * unchanged and can succeed with a warning attached.
 */
#include "backend/export/export_session.hpp"

#include "backend/atomic_file/atomic_file.hpp"
#include "backend/export/html_report.hpp"
#include "backend/export/json_report.hpp"
#include "backend/export/markdown_report.hpp"
#include "backend/export/pdf_report.hpp"
#include "backend/export/redaction.hpp"
#include "domain/metadata_keys.hpp"
#include "domain/session_archive/session_archive.hpp"

namespace korvane::backend::exports {
namespace {

std::optional<std::string> metadata_value(const domain::StreamSession& session, const char* key) {
  const auto found = session.metadata.find(key);
  if (found == session.metadata.end()) return std::nullopt;
  return found->second;
}

Result<std::string> annex_b_bytes(const domain::StreamSession& session) {
  if (session.annex_b.empty()) {
    std::string error(kNoBitstreamError);
    // An archive whose stored bitstream was unreadable opened without one: say so.
    if (auto dropped = metadata_value(session, domain::metadata_keys::kAnnexBDropped)) {
      constexpr std::string_view kDroppedPrefix = "dropped: ";
      std::string_view reason = *dropped;
      // "dropped: bad length" is reported as "bad length"; a value without the prefix is used
      // whole.
      if (reason.starts_with(kDroppedPrefix)) reason.remove_prefix(kDroppedPrefix.size());
      error += " The session file's stored bitstream could not be read: " + std::string(reason) + ".";
    }
    return fail(std::move(error));
  }
  return std::string(session.annex_b.begin(), session.annex_b.end());
}

std::optional<std::string> annex_b_warning(const domain::StreamSession& session) {
  const auto capped = metadata_value(session, domain::metadata_keys::kDroppedAnnexBBytes);
  // The key's absence is what marks the bitstream as complete; its value is the number of bytes
  // left out.
  if (!capped) return std::nullopt;
  return "The bitstream is incomplete: the capture kept only its first 16 MiB, and " + *capped +
         " bytes of later NAL units are not in this file.";
}

Result<std::string> render(ExportKind kind, const domain::StreamSession& session,
                           const std::optional<domain::StreamSession>& baseline) {
  // Only the Markdown, HTML and PDF reports use the baseline. With no default label, compilers can
  // point out an enumerator that lacks a case; the return after the switch catches values outside
  // the enum.
  switch (kind) {
    case ExportKind::JsonReport: return render_json_report(session);
    case ExportKind::Markdown: return render_markdown_report(session, baseline);
    case ExportKind::Html: return render_html_report(session, baseline);
    case ExportKind::Pdf: return build_pdf_report(session, baseline);
    // The archive writer is handed a redacted copy, so the redaction for this format happens here.
    case ExportKind::SessionArchive: return domain::session_archive::write_archive(redacted_session(session));
    case ExportKind::AnnexB: return annex_b_bytes(session);
  }
  return fail("unknown export kind " + std::to_string(static_cast<int>(kind)));
}

}  // namespace

Result<ExportOutcome> export_session(ExportKind kind, const std::filesystem::path& path,
                                     const domain::StreamSession& session,
                                     const std::optional<domain::StreamSession>& baseline) {
  auto content = render(kind, session, baseline);
  if (!content.ok()) return content.error();
  if (auto written = atomic_file::write(path, *content); !written.ok()) {
    // The path is added because the write error alone may not say which file was meant.
    return fail("failed to write " + path.string() + ": " + written.error_text());
  }
  ExportOutcome outcome{.path = path, .bytes_written = content->size(), .kind = kind, .warning = std::nullopt};
  // A truncated capture is still a successful export, so the gap is reported in the outcome and
  // not as an error.
  if (kind == ExportKind::AnnexB) outcome.warning = annex_b_warning(session);
  return outcome;
}

}  // namespace korvane::backend::exports
