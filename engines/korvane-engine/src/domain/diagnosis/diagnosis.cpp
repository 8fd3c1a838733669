#include "domain/diagnosis/diagnosis.hpp"

#include <algorithm>
#include <functional>
#include <utility>

#include "domain/diagnosis/findings_catalogue.hpp"

namespace korvane::domain::diagnosis {
namespace {

using Rule = std::optional<DiagnosticFinding> (*)(const StreamSession&);

struct CatalogueRule {
  Rule rule;
  bool reads_video_payloads;  // parameter sets, keyframes, GOP
};

// In the order they are evaluated; the last rule, control without media, follows apart.
constexpr CatalogueRule kRules[] = {
    {udp_blocked_tcp_ok, false},    {rtp_loss_cascade, false}, {long_gop_interval, true},
    {missing_parameter_sets, true}, {no_idr_captured, true},   {high_jitter, false},
};

// The finding of a capture stored with a small snapshot length.
constexpr const char* kSnapshotLengthCut = "inconclusive-capture-snaplen-cut";

bool holds_id(const std::vector<DiagnosticFinding>& findings, const std::string& id) {
  return std::any_of(findings.begin(), findings.end(), [&](const auto& f) { return f.id == id; });
}

// A finding already present wins: a stored session that was diagnosed before keeps the
// texts and figures it was stored with. A capture cut by its snapshot length holds only the
// first bytes of the video payloads: parameter sets and keyframes missing from it say nothing
// of the camera, so no codec finding is drawn from them, and the cut leads.
std::vector<DiagnosticFinding> gather(const StreamSession& session) {
  std::vector<DiagnosticFinding> working = session.findings;
  const bool payloads_cut = holds_id(session.findings, kSnapshotLengthCut);
  for (const auto& [rule, reads_video_payloads] : kRules) {
    if (payloads_cut && reads_video_payloads) continue;
    if (auto f = rule(session); f && !holds_id(working, f->id)) working.push_back(std::move(*f));
  }
  if (auto f = no_rtp_media(session, working)) working.push_back(std::move(*f));
  return working;
}

void drop_neighbouring_repeats(std::vector<DiagnosticFinding>& findings) {
  const auto last = std::unique(findings.begin(), findings.end(),
                                [](const auto& kept, const auto& next) { return kept.id == next.id; });
  findings.erase(last, findings.end());
}

bool is_blocking(Severity severity) { return severity == Severity::Error || severity == Severity::Warning; }

void set_verdict(Diagnosis& d, const StreamSession& session) {
  if (!d.findings.empty() && is_blocking(d.findings.front().severity)) {
    const DiagnosticFinding& primary = d.findings.front();
    d.headline = primary.title;
    d.root_cause = primary.root_cause;
    d.next_action = primary.fix_action;
    d.primary_finding_id = primary.id;
    d.severity = primary.severity;
    d.boundary = primary.boundary;
  } else if (session.received_rtp_packets() > 0 && !session.handshake.empty()) {
    const std::string& codec = session.video_spec.codec;
    d.headline = (codec.empty() ? std::string("Video") : codec) + " stream verified healthy";
    d.root_cause =
        "Handshake, SDP track control, RTP continuity, and decoder parameter sets all passed without blocking faults.";
    d.next_action = "Pin this capture as Baseline A or export a PDF/HTML proof report for handoff.";
    d.severity = Severity::Ok;
    d.boundary = FailureBoundary::Healthy;
  } else {
    d.headline = "Insufficient stream evidence";
    d.root_cause = "No complete RTSP control + RTP media exchange was captured yet.";
    d.next_action =
        "Enter an authorized rtsp:// URL to run an Auto TCP+UDP probe, or drop a .pcap / .pcapng capture.";
    d.severity = Severity::Info;
    d.boundary = FailureBoundary::Inconclusive;
  }
}

}  // namespace

bool precedes(const DiagnosticFinding& a, const DiagnosticFinding& b) {
  if (a.severity != b.severity) return a.severity < b.severity;
  if (a.confidence != b.confidence) return a.confidence > b.confidence;
  // std::string compares as unsigned bytes, a prefix before the longer text.
  return a.id < b.id;
}

Diagnosis diagnose(const StreamSession& session) {
  Diagnosis d;
  d.findings = gather(session);
  std::stable_sort(d.findings.begin(), d.findings.end(), precedes);
  drop_neighbouring_repeats(d.findings);
  for (const auto& f : d.findings) {
    if (f.severity == Severity::Error) ++d.error_count;
    if (f.severity == Severity::Warning) ++d.warning_count;
  }
  set_verdict(d, session);
  return d;
}

std::vector<DiagnosticFinding> findings_of(const StreamSession& session) { return diagnose(session).findings; }

}  // namespace korvane::domain::diagnosis
