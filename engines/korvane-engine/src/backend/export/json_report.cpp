/*
 * Writes the JSON report: the diagnosis fields, the session itself and the summary prompt, all
 * derived from one redacted copy so that the parts agree with each other.
 */
#include "backend/export/json_report.hpp"

#include "backend/export/redaction.hpp"
#include "backend/export/summary_prompt.hpp"
#include "domain/diagnosis/diagnosis.hpp"
#include "domain/session_archive/session_archive.hpp"
#include "domain/session_json.hpp"
#include "json/pretty_writer.hpp"

namespace korvane::backend::exports {

std::string render_json_report(const domain::StreamSession& stored) {
  const domain::StreamSession session = redacted_session(stored);
  const auto diagnosis = domain::diagnosis::diagnose(session);
  const std::string prompt = ai_context_prompt(session);

  json::PrettyWriter w;
  w.reserve(128);
  w.begin_object();
  // Each key must be followed by exactly one value, and the calls here set the order of the fields
  // in the output.
  w.key("schema");
  w.string(kReportSchema);
  w.key("product");
  w.string(domain::session_archive::kProduct);
  w.key("version");
  w.string(domain::session_archive::kProductVersion);
  w.key("verdictBoundary");
  w.string(domain::display_name(diagnosis.boundary));
  w.key("verdictHeadline");
  w.string(diagnosis.headline);
  w.key("rootCause");
  w.string(diagnosis.root_cause);
  w.key("nextAction");
  w.string(diagnosis.next_action);
  w.key("session");
  // Writes the nested session as the value of the key just above, using the same writer.
  domain::write_value(w, session);
  w.key("aiPrompt");
  w.string(prompt);
  w.end_object();
  return w.take();
}

}  // namespace korvane::backend::exports
