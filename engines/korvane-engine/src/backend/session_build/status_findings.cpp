/*
 * Turns the status of an RTSP answer into a diagnostic finding. Statuses below 400 give none, 461
 * and 401 have texts of their own, and the rest share one general form filled in from the answer.
 */
#include "backend/session_build/status_findings.hpp"

namespace korvane::backend::session_build {

namespace {

using domain::DiagnosticFinding;
using domain::FailureBoundary;
using domain::Severity;

constexpr const char* kRejectedCause =
    "Invalid stream path, bad credentials, session timeout, or unsupported RTSP method.";
constexpr const char* kRejectedFix = "Verify the camera stream URL path, profile ID, and credentials.";

}  // namespace

std::optional<DiagnosticFinding> status_finding(const StatusAnswer& answer) {
  if (answer.status < 400) return std::nullopt;
  const std::string method = answer.related_method.value_or("RTSP");
  DiagnosticFinding finding;
  // SessionBuilder::withdraw_findings_of drops a finding whose one evidence entry is the given
  // message, so a second entry here would keep it from being withdrawn.
  finding.evidence_refs = {answer.message_id};
  switch (answer.status) {
    case 461:
      finding.id = "rtsp-461-" + answer.message_id;
      finding.title = "461 Unsupported Transport";
      finding.detail = answer.transport.value_or("Server rejected requested Transport mode.");
      finding.root_cause = "Camera or server does not support the offered RTP transport (TCP vs UDP).";
      finding.fix_action = "Switch transport mode (e.g. Auto TCP+UDP or force TCP interleaved).";
      finding.severity = Severity::Error;
      finding.boundary = FailureBoundary::Transport;
      finding.confidence = 97;
      return finding;
    case 401:
      finding.id = "rtsp-401-" + answer.message_id;
      finding.title = "RTSP 401 authentication challenge";
      finding.detail = "Server challenged " + method + " with 401 Unauthorized.";
      finding.root_cause = "Camera requires Basic or Digest authentication.";
      finding.fix_action = "Supply valid username and password (redacted automatically from reports).";
      // A 401 is the usual opening of a Basic or Digest exchange, so it ranks as Info, unlike the
      // other statuses here.
      finding.severity = Severity::Info;
      finding.boundary = FailureBoundary::Auth;
      finding.confidence = 100;
      return finding;
    default:
      // add_finding keeps one finding per id, so the message id is part of it: a 404 on message m7
      // gives rtsp-err-404-m7, and another 404 on m9 is kept beside it.
      finding.id = "rtsp-err-" + std::to_string(answer.status) + "-" + answer.message_id;
      finding.title = method + " rejected (" + answer.method_or_status + ")";
      finding.detail = "Control command " + method + " failed with " + answer.method_or_status + ".";
      finding.root_cause = kRejectedCause;
      finding.fix_action = kRejectedFix;
      finding.severity = Severity::Error;
      // A 403 means access was refused, so it goes to the same boundary as a 401; the others in
      // this case, 5xx included, count as control failures.
      finding.boundary = answer.status == 403 ? FailureBoundary::Auth : FailureBoundary::Control;
      finding.confidence = 95;
      return finding;
  }
}

}  // namespace korvane::backend::session_build
