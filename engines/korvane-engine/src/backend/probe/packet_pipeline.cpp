/*
 * Passes received RTP packets to a leg's media ingest and settles the result once capture is over.
 * Packets reach the session builder through the ingest, and the closing step reads the builder's
 * RTP count to decide whether silence after PLAY must be reported.
 */
#include "backend/probe/packet_pipeline.hpp"

#include <string>

namespace korvane::backend::probe {
namespace {

// The transport picks the boundary and the advice: a silent UDP leg points at the path, a silent
// TCP leg at the camera.
domain::DiagnosticFinding no_rtp_finding(bool udp) {
  domain::DiagnosticFinding finding;
  finding.id = "no-rtp-after-play";
  finding.boundary = udp ? domain::FailureBoundary::Transport : domain::FailureBoundary::Network;
  finding.severity = domain::Severity::Error;
  finding.confidence = 94;
  finding.title = udp ? "PLAY succeeded but 0 UDP RTP packets arrived" : "PLAY succeeded but 0 RTP packets arrived";
  finding.detail = "Media receive window elapsed without any incoming RTP frames.";
  finding.root_cause = udp ? "Firewall/NAT blocked inbound UDP media ports or camera routed RTP to an unreachable address."
                           : "Camera encoder did not begin sending interleaved RTP data after PLAY.";
  finding.fix_action = udp ? "Force RTP-over-TCP interleaved (-rtsp_transport tcp)."
                           : "Verify camera stream channel status, encoder profile, and RTSP server logs.";
  return finding;
}

}  // namespace

void ingest_rtp_packet(LegContext& leg, std::uint64_t packet_number, std::uint8_t channel, media::ByteView packet) {
  const session_build::RecordId id("rtp", packet_number);
  (void)leg.media.ingest_rtp(leg.builder, id.view(), channel, packet, leg.offset_ms(), std::nullopt);
}

void add_outcome_findings(LegContext& leg, bool udp) {
  // The flush comes before the early return, so it also runs for legs that received media.
  leg.media.flush(leg.builder, leg.offset_ms());
  if (leg.builder.rtp_received() != 0) return;
  leg.builder.add_finding(no_rtp_finding(udp));
}

}  // namespace korvane::backend::probe
