/*
 * Builds the warnings that tell a user what a capture file could not show. Each public function
 * takes the common fields from capture_finding and adds its own title, detail, cause and remedy,
 * with the counts written into the text. None of them checks whether its finding applies:
 * CaptureReplay::finish decides that and calls them only for an incomplete read or a count above
 * 0.
 */
#include "backend/replay/capture_findings.hpp"

namespace korvane::backend::replay {
namespace {

domain::DiagnosticFinding capture_finding(std::string id, std::uint8_t confidence) {
  domain::DiagnosticFinding f;
  f.id = std::move(id);
  // Shared by all three: the gap lies in the capture, so no part of the stream's path is blamed
  // for it.
  f.boundary = domain::FailureBoundary::Inconclusive;
  f.severity = domain::Severity::Warning;
  f.confidence = confidence;
  f.evidence_refs = {"capture-file"};
  return f;
}

}  // namespace

domain::DiagnosticFinding capture_cut_short_finding(const std::string& reason, std::uint64_t records) {
  auto f = capture_finding("inconclusive-capture-cut-short", 97);
  f.title = "Capture file cut short after " + std::to_string(records) + " packet records";
  // The reason is set in parentheses inside the sentence, so it should be a short phrase without a
  // final full stop.
  f.detail = "Reading stopped before the end of the file (" + reason +
             "); everything the capture held after that point is missing from this analysis.";
  f.root_cause =
      "The capture file was copied, downloaded or uploaded incompletely, or the capture tool was still writing it.";
  f.fix_action = "Copy the complete capture file again, or stop the capture tool cleanly before opening the file.";
  return f;
}

domain::DiagnosticFinding snapshot_length_finding(std::uint64_t cut, std::uint64_t packets) {
  auto f = capture_finding("inconclusive-capture-snaplen-cut", 96);
  f.title = "Capture snapshot length cut " + std::to_string(cut) + " packets";
  // With 12 of 300 the detail opens "12 of 300 TCP/UDP packets". The rest describes how the replay
  // treats cut packets (analyze_rtp, pass_capture_gap), so a change there has to be repeated in
  // this text.
  f.detail = std::to_string(cut) + " of " + std::to_string(packets) +
             " TCP/UDP packets were stored shorter than sent: their cut video payloads were not decoded and of cut "
             "RTSP messages only the whole lines were read. Packets and messages whose headers were stored are "
             "counted, and the bytes missing for the snapshot length are not counted as loss.";
  f.root_cause = "The capture was recorded with a small snapshot length (tcpdump -s, editcap -s), which keeps only "
                 "the first bytes of every packet.";
  f.fix_action = "Capture again with the full snapshot length (tcpdump -s 0) so every packet is stored whole.";
  return f;
}

domain::DiagnosticFinding tcp_flow_limit_finding(std::uint64_t refused, std::uint64_t limit) {
  auto f = capture_finding("inconclusive-capture-tcp-flow-limit", 90);
  f.title = "TCP reassembly limit reached (" + std::to_string(refused) + " segments not followed)";
  // The two numbers count different things: refused is in segments, limit in connection
  // directions, of which one TCP connection has two. The limit is passed in, so the text follows
  // the constant the caller uses.
  f.detail = std::to_string(refused) + " TCP segments were not reassembled because " + std::to_string(limit) +
             " connection directions with unfinished RTSP data were followed already; RTSP messages and "
             "interleaved media in them may be missing.";
  f.root_cause =
      "The capture holds a great many simultaneous TCP conversations besides the RTSP session (a busy server, a "
      "port scan, an unfiltered capture).";
  f.fix_action = "Capture with a filter for the camera and its RTSP port (for example: tcpdump host CAMERA and port "
                 "554) so the RTSP session stands alone.";
  return f;
}

}  // namespace korvane::backend::replay
